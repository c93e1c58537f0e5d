// What each operation of the opcode map does with its operand, by access
// class: read operations consume a value, modify operations turn the old
// memory value into the new one, store operations give the value to write.
// The bus cycles around them belong to the addressing modes.
//
// Undocumented operations follow the NMOS chip, except ANE* and ATX*, whose
// results vary between real chips with the "magic" constant ORed into A: they
// use the constant &EE that the single-step vectors and the common NMOS test
// suites expect, A = X AND (A OR &EE) AND M and A = X = (A OR &EE) AND M.
#pragma once

#include <cstdint>

#include "cpu6502/bbcCpuAlu.h"
#include "cpu6502/bbcOpcodeMap.h"

namespace bbcOps {

using bbc6502::Op;
using namespace bbcAlu;

template <Op op>
inline void ReadOp(bbcCpuLive& r, uint8_t m) {
  if constexpr (op == Op::LDA) {
    SetNZ(r, r.a = m);
  } else if constexpr (op == Op::LDX) {
    SetNZ(r, r.x = m);
  } else if constexpr (op == Op::LDY) {
    SetNZ(r, r.y = m);
  } else if constexpr (op == Op::AND) {
    SetNZ(r, r.a &= m);
  } else if constexpr (op == Op::ORA) {
    SetNZ(r, r.a |= m);
  } else if constexpr (op == Op::EOR) {
    SetNZ(r, r.a ^= m);
  } else if constexpr (op == Op::ADC) {
    Adc(r, m);
  } else if constexpr (op == Op::SBC) {
    Sbc(r, m);
  } else if constexpr (op == Op::CMP) {
    Compare(r, r.a, m);
  } else if constexpr (op == Op::CPX) {
    Compare(r, r.x, m);
  } else if constexpr (op == Op::CPY) {
    Compare(r, r.y, m);
  } else if constexpr (op == Op::BIT) {
    Bit(r, m);
  } else if constexpr (op == Op::LAX) {
    SetNZ(r, r.a = r.x = m);
  } else if constexpr (op == Op::AAC) {
    r.a &= m;
    SetNZC(r, r.a, (r.a & 0x80) != 0);
  } else if constexpr (op == Op::ASR) {
    const uint8_t t = uint8_t(r.a & m);
    r.a = uint8_t(t >> 1);
    SetNZC(r, r.a, (t & 0x01) != 0);
  } else if constexpr (op == Op::ARR) {
    Arr(r, m);
  } else if constexpr (op == Op::ANE) {
    SetNZ(r, r.a = uint8_t(r.x & (r.a | 0xEE) & m));
  } else if constexpr (op == Op::ATX) {
    SetNZ(r, r.a = r.x = uint8_t((r.a | 0xEE) & m));
  } else if constexpr (op == Op::LAR) {
    const uint8_t t = uint8_t(m & bbcRegs.s);
    bbcRegs.s = uint16_t(0x100 | t);
    SetNZ(r, r.a = r.x = t);
  } else if constexpr (op == Op::SBX) {
    const uint8_t t = uint8_t(r.a & r.x);
    r.x = uint8_t(t - m);
    SetNZC(r, r.x, t >= m);
  } else {
    static_assert(op == Op::LDA, "not a read operation");
  }
}

// Returns the new memory value; sets registers and flags on the way.
template <Op op>
inline uint8_t ModifyOp(bbcCpuLive& r, uint8_t m) {
  if constexpr (op == Op::ASL) {
    return Asl(r, m);
  } else if constexpr (op == Op::LSR) {
    return Lsr(r, m);
  } else if constexpr (op == Op::ROL) {
    return Rol(r, m);
  } else if constexpr (op == Op::ROR) {
    return Ror(r, m);
  } else if constexpr (op == Op::INC) {
    SetNZ(r, ++m);
    return m;
  } else if constexpr (op == Op::DEC) {
    SetNZ(r, --m);
    return m;
  } else if constexpr (op == Op::SLO) {
    m = Asl(r, m);
    SetNZ(r, r.a |= m);
    return m;
  } else if constexpr (op == Op::RLA) {
    m = Rol(r, m);
    SetNZ(r, r.a &= m);
    return m;
  } else if constexpr (op == Op::SRE) {
    m = Lsr(r, m);
    SetNZ(r, r.a ^= m);
    return m;
  } else if constexpr (op == Op::RRA) {
    m = Ror(r, m);  // the bit rotated out is the carry the addition uses
    Adc(r, m);
    return m;
  } else if constexpr (op == Op::DCP) {
    --m;
    Compare(r, r.a, m);
    return m;
  } else if constexpr (op == Op::ISB) {
    ++m;
    Sbc(r, m);
    return m;
  } else {
    static_assert(op == Op::ASL, "not a read-modify-write operation");
  }
}

// The value a plain store writes. The store-with-high-byte operations (SHA*,
// TAS*, SHY*, SHX*) also depend on the address and live with the handlers.
template <Op op>
inline uint8_t StoreValue(const bbcCpuLive& r) {
  if constexpr (op == Op::STA) {
    return r.a;
  } else if constexpr (op == Op::STX) {
    return r.x;
  } else if constexpr (op == Op::STY) {
    return r.y;
  } else if constexpr (op == Op::AAX) {
    return uint8_t(r.a & r.x);
  } else {
    static_assert(op == Op::STA, "not a plain store");
  }
}

}  // namespace bbcOps
