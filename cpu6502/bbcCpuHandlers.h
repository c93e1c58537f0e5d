// The opcode handlers: one straight-line function per opcode and data-access
// policy, built at compile time from the opcode map. The access class of the
// operation picks the cycle table, the addressing mode supplies the address
// cycles and the operation supplies the effect. Implied, stack, jump and
// branch instructions are written out here.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "cpu6502/bbcCpuAlu.h"
#include "cpu6502/bbcCpuBus.h"
#include "cpu6502/bbcCpuModes.h"
#include "cpu6502/bbcCpuOps.h"
#include "cpu6502/bbcCpuTables.h"
#include "cpu6502/bbcOpcodeMap.h"

namespace bbcHandlers {

using bbc6502::Access;
using bbc6502::Mode;
using bbc6502::Op;
using namespace bbcBus;
using bbcAlu::SetNZ;

// SHA*, TAS*, SHY*, SHX*: the value is ANDed with the base address's high
// byte + 1, and when indexing crossed a page the stored value also replaces
// the high byte of the address written.
template <class Bus, Op op, Mode mode>
inline void StoreWithHighByte(bbcCpuLive& live) {
  const bbcModes::Target t = bbcModes::Locate<mode, true>(live);
  const uint8_t highPlusOne = uint8_t(t.baseHigh + 1);
  uint8_t value;
  if constexpr (op == Op::SHA) {
    value = uint8_t(live.a & live.x & highPlusOne);
  } else if constexpr (op == Op::TAS) {
    bbcRegs.s = uint16_t(0x100 | (live.a & live.x));
    value = uint8_t(bbcRegs.s & highPlusOne);
  } else if constexpr (op == Op::SHY) {
    value = uint8_t(live.y & highPlusOne);
  } else {
    value = uint8_t(live.x & highPlusOne);
  }
  const uint16_t address = t.crossed ? uint16_t((value << 8) | (t.address & 0xFF)) : t.address;
  bbcBus::Write<Bus>(live, address, value);
}

template <Op op>
constexpr bool IsStoreWithHighByte() {
  return op == Op::SHA || op == Op::TAS || op == Op::SHY || op == Op::SHX;
}

// Instructions that clear an I flag that was set end the masked instruction
// loop (which does not look at interrupts); the run goes on unmasked. The
// devices need no sync for it: each has already stopped the CPU for any
// interrupt it raises, masked or not.
inline void EndMaskedRunIfUnmasked(bbcCpuLive& live, uint8_t oldP) {
  if ((oldP & bbcFlagI) && !(live.p & bbcFlagI)) live.EndLoop();
}

inline void Branch(bbcCpuLive& live, bool taken) {
  const int8_t offset = int8_t(Fetch(live));
  if (!taken) return;
  Internal(live);
  const uint16_t target = uint16_t(live.pc + offset);
  if ((target ^ live.pc) & 0xFF00) {
    Internal(live);
    live.Jump(target);
  } else {
    bbcSample::SamePageBranch(live.cycles);
    live.pc = target;
  }
}

// Implied, accumulator, stack, jump and branch instructions.
template <class Bus, Op op, Mode mode>
inline void ExecuteOther(bbcCpuLive& live) {
  bbcCpuLive& r = live;
  uint8_t& p = live.p;
  if constexpr (mode == Mode::Rel) {
    if constexpr (op == Op::BPL) Branch(live, !(p & bbcFlagN));
    if constexpr (op == Op::BMI) Branch(live, p & bbcFlagN);
    if constexpr (op == Op::BVC) Branch(live, !(p & bbcFlagV));
    if constexpr (op == Op::BVS) Branch(live, p & bbcFlagV);
    if constexpr (op == Op::BCC) Branch(live, !(p & bbcFlagC));
    if constexpr (op == Op::BCS) Branch(live, p & bbcFlagC);
    if constexpr (op == Op::BNE) Branch(live, !(p & bbcFlagZ));
    if constexpr (op == Op::BEQ) Branch(live, p & bbcFlagZ);
  } else if constexpr (op == Op::JMP && mode == Mode::Abs) {
    live.Jump(FetchWord(live));
  } else if constexpr (op == Op::JMP) {
    // The pointer's high byte comes from the same page: no carry is added.
    const uint8_t low = Fetch(live);
    const uint8_t high = Fetch(live);
    const uint8_t targetLow = Read<Bus>(live, uint16_t((high << 8) | low));
    const uint8_t targetHigh = Read<Bus>(live, uint16_t((high << 8) | uint8_t(low + 1)));
    live.Jump(uint16_t(targetLow | (targetHigh << 8)));
  } else if constexpr (op == Op::JSR) {
    const uint8_t low = Fetch(live);
    Internal(live);
    Push(live, uint8_t(live.pc >> 8));
    Push(live, uint8_t(live.pc));
    const uint8_t high = Fetch(live);
    live.Jump(uint16_t(low | (high << 8)));
  } else if constexpr (op == Op::RTS) {
    Internal(live, 2);
    const uint8_t low = Pull(live);
    const uint8_t high = Pull(live);
    Internal(live);
    live.Jump(uint16_t((low | (high << 8)) + 1));
  } else if constexpr (op == Op::RTI) {
    Internal(live, 2);
    const uint8_t oldP = p;
    p = Pull(live);
    const uint8_t low = Pull(live);
    const uint8_t high = Pull(live);
    live.Jump(uint16_t(low | (high << 8)));
    EndMaskedRunIfUnmasked(live, oldP);
  } else if constexpr (op == Op::BRK) {
    const int32_t start = live.cycles - 1;  // at the opcode fetch
    live.Jump(uint16_t(live.pc + 1));  // the byte after BRK is skipped
    p |= bbcFlagB;
    Internal(live);
    Push(live, uint8_t(live.pc >> 8));
    Push(live, uint8_t(live.pc));
    Push(live, p);
    live.Jump(ReadVector<Bus>(live, 0xFFFE));
    p |= bbcFlagI;
    bbcSample::Entry(start, live.cycles, true);
  } else if constexpr (op == Op::PHA) {
    Internal(live);
    Push(live, r.a);
  } else if constexpr (op == Op::PHP) {
    Internal(live);
    Push(live, uint8_t(p | bbcFlagB | bbcFlag5));
  } else if constexpr (op == Op::PLA) {
    Internal(live, 2);
    SetNZ(r, r.a = Pull(live));
  } else if constexpr (op == Op::PLP) {
    Internal(live, 2);
    const uint8_t oldP = p;
    p = uint8_t(Pull(live) | bbcFlagB | bbcFlag5);
    EndMaskedRunIfUnmasked(live, oldP);
    bbcSample::LateI(live.cycles, oldP);
  } else if constexpr (op == Op::CLI) {
    if (p & bbcFlagI) live.EndLoop();
    Internal(live);
    bbcSample::LateI(live.cycles, p);
    p &= uint8_t(~bbcFlagI);
  } else if constexpr (op == Op::SEI) {
    Internal(live);
    bbcSample::LateI(live.cycles, p);
    p |= bbcFlagI;
  } else if constexpr (op == Op::HLT) {
    // Holds the CPU on itself: executed again and again until a reset.
    p |= bbcFlagI;
    live.Jump(uint16_t(live.pc - 1));
    Internal(live);
  } else {
    Internal(live);
    if constexpr (op == Op::ASL) r.a = bbcAlu::Asl(r, r.a);
    if constexpr (op == Op::LSR) r.a = bbcAlu::Lsr(r, r.a);
    if constexpr (op == Op::ROL) r.a = bbcAlu::Rol(r, r.a);
    if constexpr (op == Op::ROR) r.a = bbcAlu::Ror(r, r.a);
    if constexpr (op == Op::TAX) SetNZ(r, r.x = r.a);
    if constexpr (op == Op::TAY) SetNZ(r, r.y = r.a);
    if constexpr (op == Op::TXA) SetNZ(r, r.a = r.x);
    if constexpr (op == Op::TYA) SetNZ(r, r.a = r.y);
    if constexpr (op == Op::TSX) SetNZ(r, r.x = uint8_t(bbcRegs.s));
    if constexpr (op == Op::TXS) bbcRegs.s = uint16_t(0x100 | r.x);
    if constexpr (op == Op::INX) SetNZ(r, ++r.x);
    if constexpr (op == Op::INY) SetNZ(r, ++r.y);
    if constexpr (op == Op::DEX) SetNZ(r, --r.x);
    if constexpr (op == Op::DEY) SetNZ(r, --r.y);
    if constexpr (op == Op::CLC) p &= uint8_t(~bbcFlagC);
    if constexpr (op == Op::SEC) p |= bbcFlagC;
    if constexpr (op == Op::CLV) p &= uint8_t(~bbcFlagV);
    if constexpr (op == Op::CLD) p &= uint8_t(~bbcFlagD);
    if constexpr (op == Op::SED) p |= bbcFlagD;
    static_assert(op != Op::NOP || mode == Mode::Imp);
  }
}

// One opcode for one data-access policy, after its opcode fetch, on the
// caller's cycle count and PC: the body of the table's handler and of the
// fast run loop's switch alike.
template <class Bus, uint8_t opcode>
[[gnu::always_inline]] inline void Body(bbcCpuLive& live) {
  constexpr bbc6502::Opcode entry = bbc6502::kOpcodeMap[opcode];
  constexpr Op op = entry.op;
  constexpr Mode mode = entry.mode;
  constexpr Access access = bbc6502::AccessOf(op, mode);
  if constexpr (access == Access::Read && op == Op::NOP) {
    // The cycles of a read; the operand is only read where that reaches the I/O bus.
    if constexpr (mode == Mode::Imm) {
      Fetch(live);
    } else {
      DummyRead(live, bbcModes::Locate<mode, false>(live).address);
    }
  } else if constexpr (access == Access::Read) {
    bbcOps::ReadOp<op>(live, bbcModes::ReadOperand<Bus, mode>(live));
  } else if constexpr (access == Access::Store && IsStoreWithHighByte<op>()) {
    StoreWithHighByte<Bus, op, mode>(live);
  } else if constexpr (access == Access::Store) {
    const uint16_t address = bbcModes::Locate<mode, true>(live).address;
    bbcModes::Store<Bus, mode>(live, address, bbcOps::StoreValue<op>(live));
  } else if constexpr (access == Access::Modify) {
    // Both writes are real: a device register sees the old value, then the new.
    const uint16_t address = bbcModes::Locate<mode, true>(live).address;
    const uint8_t old = bbcModes::Load<Bus, mode>(live, address);
    bbcModes::Store<Bus, mode>(live, address, old);
    bbcModes::Store<Bus, mode>(live, address, bbcOps::ModifyOp<op>(live, old));
  } else {
    ExecuteOther<Bus, op, mode>(live);
  }
}

// The handler of one opcode for one data-access policy.
template <class Bus, uint8_t opcode>
void Execute() {
  bbcCpuLive live = bbcCpuLive::Load<Bus>();
  Body<Bus, opcode>(live);
  live.Publish();
}

// Model-independent opcodes use the model B policy, so both models' tables
// hold the very same function for them.
template <class Bus, size_t opcode>
using PolicyFor = std::conditional_t<
    bbc6502::UsesDataTables(bbc6502::kOpcodeMap[opcode].op, bbc6502::kOpcodeMap[opcode].mode), Bus, bbcBusB>;

template <class Bus, size_t... opcodes>
constexpr std::array<bbcOpHandler, 256> MakeTable(std::index_sequence<opcodes...>) {
  return {{&Execute<PolicyFor<Bus, opcodes>, uint8_t(opcodes)>...}};
}

template <class Bus>
constexpr std::array<bbcOpHandler, 256> MakeTable() {
  return MakeTable<Bus>(std::make_index_sequence<256>());
}

}  // namespace bbcHandlers
