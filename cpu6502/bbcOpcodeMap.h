// The NMOS 6502 opcode map: for each of the 256 opcode bytes the operation
// and the addressing mode. This one table is the description from which the
// opcode handlers of both models and the disassembly table are built, so the
// cycles the CPU executes and the length the disassembler shows can never
// disagree.
#pragma once

#include <cstdint>

namespace bbc6502 {

enum class Mode : uint8_t {
  Imp,  // implied
  Acc,  // accumulator
  Imm,  // #&hh
  Zp,   // &hh
  Zpx,  // &hh,X
  Zpy,  // &hh,Y
  Abs,  // &hhhh
  Abx,  // &hhhh,X
  Aby,  // &hhhh,Y
  Izx,  // (&hh,X)
  Izy,  // (&hh),Y
  Ind,  // (&hhhh), JMP only
  Rel,  // branch offset
};

enum class Op : uint8_t {
  // Documented operations.
  ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC,
  CLD, CLI, CLV, CMP, CPX, CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP,
  JSR, LDA, LDX, LDY, LSR, NOP, ORA, PHA, PHP, PLA, PLP, ROL, ROR, RTI,
  RTS, SBC, SEC, SED, SEI, STA, STX, STY, TAX, TAY, TSX, TXA, TXS, TYA,
  // The undocumented ones of the NMOS chip.
  HLT, SLO, RLA, SRE, RRA, DCP, ISB, AAX, LAX, AAC, ASR, ARR, ANE, ATX,
  LAR, SBX, SHA, TAS, SHY, SHX,
};

// How an operation uses its operand; this picks the bus-cycle table.
enum class Access : uint8_t {
  Read,    // reads the operand (loads, logic, arithmetic, compares, operand NOPs)
  Store,   // writes the operand
  Modify,  // read, write the old value, write the new value
  Other,   // implied, stack, jumps and branches
};

struct Opcode {
  Op op;
  Mode mode;
};

// Rows are the high nibble of the opcode, as in the familiar opcode chart.
inline constexpr Opcode kOpcodeMap[256] = {
    // &00
    {Op::BRK, Mode::Imp}, {Op::ORA, Mode::Izx}, {Op::HLT, Mode::Imp}, {Op::SLO, Mode::Izx},
    {Op::NOP, Mode::Zp},  {Op::ORA, Mode::Zp},  {Op::ASL, Mode::Zp},  {Op::SLO, Mode::Zp},
    {Op::PHP, Mode::Imp}, {Op::ORA, Mode::Imm}, {Op::ASL, Mode::Acc}, {Op::AAC, Mode::Imm},
    {Op::NOP, Mode::Abs}, {Op::ORA, Mode::Abs}, {Op::ASL, Mode::Abs}, {Op::SLO, Mode::Abs},
    // &10
    {Op::BPL, Mode::Rel}, {Op::ORA, Mode::Izy}, {Op::HLT, Mode::Imp}, {Op::SLO, Mode::Izy},
    {Op::NOP, Mode::Zpx}, {Op::ORA, Mode::Zpx}, {Op::ASL, Mode::Zpx}, {Op::SLO, Mode::Zpx},
    {Op::CLC, Mode::Imp}, {Op::ORA, Mode::Aby}, {Op::NOP, Mode::Imp}, {Op::SLO, Mode::Aby},
    {Op::NOP, Mode::Abx}, {Op::ORA, Mode::Abx}, {Op::ASL, Mode::Abx}, {Op::SLO, Mode::Abx},
    // &20
    {Op::JSR, Mode::Abs}, {Op::AND, Mode::Izx}, {Op::HLT, Mode::Imp}, {Op::RLA, Mode::Izx},
    {Op::BIT, Mode::Zp},  {Op::AND, Mode::Zp},  {Op::ROL, Mode::Zp},  {Op::RLA, Mode::Zp},
    {Op::PLP, Mode::Imp}, {Op::AND, Mode::Imm}, {Op::ROL, Mode::Acc}, {Op::AAC, Mode::Imm},
    {Op::BIT, Mode::Abs}, {Op::AND, Mode::Abs}, {Op::ROL, Mode::Abs}, {Op::RLA, Mode::Abs},
    // &30
    {Op::BMI, Mode::Rel}, {Op::AND, Mode::Izy}, {Op::HLT, Mode::Imp}, {Op::RLA, Mode::Izy},
    {Op::NOP, Mode::Zpx}, {Op::AND, Mode::Zpx}, {Op::ROL, Mode::Zpx}, {Op::RLA, Mode::Zpx},
    {Op::SEC, Mode::Imp}, {Op::AND, Mode::Aby}, {Op::NOP, Mode::Imp}, {Op::RLA, Mode::Aby},
    {Op::NOP, Mode::Abx}, {Op::AND, Mode::Abx}, {Op::ROL, Mode::Abx}, {Op::RLA, Mode::Abx},
    // &40
    {Op::RTI, Mode::Imp}, {Op::EOR, Mode::Izx}, {Op::HLT, Mode::Imp}, {Op::SRE, Mode::Izx},
    {Op::NOP, Mode::Zp},  {Op::EOR, Mode::Zp},  {Op::LSR, Mode::Zp},  {Op::SRE, Mode::Zp},
    {Op::PHA, Mode::Imp}, {Op::EOR, Mode::Imm}, {Op::LSR, Mode::Acc}, {Op::ASR, Mode::Imm},
    {Op::JMP, Mode::Abs}, {Op::EOR, Mode::Abs}, {Op::LSR, Mode::Abs}, {Op::SRE, Mode::Abs},
    // &50
    {Op::BVC, Mode::Rel}, {Op::EOR, Mode::Izy}, {Op::HLT, Mode::Imp}, {Op::SRE, Mode::Izy},
    {Op::NOP, Mode::Zpx}, {Op::EOR, Mode::Zpx}, {Op::LSR, Mode::Zpx}, {Op::SRE, Mode::Zpx},
    {Op::CLI, Mode::Imp}, {Op::EOR, Mode::Aby}, {Op::NOP, Mode::Imp}, {Op::SRE, Mode::Aby},
    {Op::NOP, Mode::Abx}, {Op::EOR, Mode::Abx}, {Op::LSR, Mode::Abx}, {Op::SRE, Mode::Abx},
    // &60
    {Op::RTS, Mode::Imp}, {Op::ADC, Mode::Izx}, {Op::HLT, Mode::Imp}, {Op::RRA, Mode::Izx},
    {Op::NOP, Mode::Zp},  {Op::ADC, Mode::Zp},  {Op::ROR, Mode::Zp},  {Op::RRA, Mode::Zp},
    {Op::PLA, Mode::Imp}, {Op::ADC, Mode::Imm}, {Op::ROR, Mode::Acc}, {Op::ARR, Mode::Imm},
    {Op::JMP, Mode::Ind}, {Op::ADC, Mode::Abs}, {Op::ROR, Mode::Abs}, {Op::RRA, Mode::Abs},
    // &70
    {Op::BVS, Mode::Rel}, {Op::ADC, Mode::Izy}, {Op::HLT, Mode::Imp}, {Op::RRA, Mode::Izy},
    {Op::NOP, Mode::Zpx}, {Op::ADC, Mode::Zpx}, {Op::ROR, Mode::Zpx}, {Op::RRA, Mode::Zpx},
    {Op::SEI, Mode::Imp}, {Op::ADC, Mode::Aby}, {Op::NOP, Mode::Imp}, {Op::RRA, Mode::Aby},
    {Op::NOP, Mode::Abx}, {Op::ADC, Mode::Abx}, {Op::ROR, Mode::Abx}, {Op::RRA, Mode::Abx},
    // &80
    {Op::NOP, Mode::Imm}, {Op::STA, Mode::Izx}, {Op::NOP, Mode::Imm}, {Op::AAX, Mode::Izx},
    {Op::STY, Mode::Zp},  {Op::STA, Mode::Zp},  {Op::STX, Mode::Zp},  {Op::AAX, Mode::Zp},
    {Op::DEY, Mode::Imp}, {Op::NOP, Mode::Imm}, {Op::TXA, Mode::Imp}, {Op::ANE, Mode::Imm},
    {Op::STY, Mode::Abs}, {Op::STA, Mode::Abs}, {Op::STX, Mode::Abs}, {Op::AAX, Mode::Abs},
    // &90
    {Op::BCC, Mode::Rel}, {Op::STA, Mode::Izy}, {Op::HLT, Mode::Imp}, {Op::SHA, Mode::Izy},
    {Op::STY, Mode::Zpx}, {Op::STA, Mode::Zpx}, {Op::STX, Mode::Zpy}, {Op::AAX, Mode::Zpy},
    {Op::TYA, Mode::Imp}, {Op::STA, Mode::Aby}, {Op::TXS, Mode::Imp}, {Op::TAS, Mode::Aby},
    {Op::SHY, Mode::Abx}, {Op::STA, Mode::Abx}, {Op::SHX, Mode::Aby}, {Op::SHA, Mode::Aby},
    // &A0
    {Op::LDY, Mode::Imm}, {Op::LDA, Mode::Izx}, {Op::LDX, Mode::Imm}, {Op::LAX, Mode::Izx},
    {Op::LDY, Mode::Zp},  {Op::LDA, Mode::Zp},  {Op::LDX, Mode::Zp},  {Op::LAX, Mode::Zp},
    {Op::TAY, Mode::Imp}, {Op::LDA, Mode::Imm}, {Op::TAX, Mode::Imp}, {Op::ATX, Mode::Imm},
    {Op::LDY, Mode::Abs}, {Op::LDA, Mode::Abs}, {Op::LDX, Mode::Abs}, {Op::LAX, Mode::Abs},
    // &B0
    {Op::BCS, Mode::Rel}, {Op::LDA, Mode::Izy}, {Op::HLT, Mode::Imp}, {Op::LAX, Mode::Izy},
    {Op::LDY, Mode::Zpx}, {Op::LDA, Mode::Zpx}, {Op::LDX, Mode::Zpy}, {Op::LAX, Mode::Zpy},
    {Op::CLV, Mode::Imp}, {Op::LDA, Mode::Aby}, {Op::TSX, Mode::Imp}, {Op::LAR, Mode::Aby},
    {Op::LDY, Mode::Abx}, {Op::LDA, Mode::Abx}, {Op::LDX, Mode::Aby}, {Op::LAX, Mode::Aby},
    // &C0
    {Op::CPY, Mode::Imm}, {Op::CMP, Mode::Izx}, {Op::NOP, Mode::Imm}, {Op::DCP, Mode::Izx},
    {Op::CPY, Mode::Zp},  {Op::CMP, Mode::Zp},  {Op::DEC, Mode::Zp},  {Op::DCP, Mode::Zp},
    {Op::INY, Mode::Imp}, {Op::CMP, Mode::Imm}, {Op::DEX, Mode::Imp}, {Op::SBX, Mode::Imm},
    {Op::CPY, Mode::Abs}, {Op::CMP, Mode::Abs}, {Op::DEC, Mode::Abs}, {Op::DCP, Mode::Abs},
    // &D0
    {Op::BNE, Mode::Rel}, {Op::CMP, Mode::Izy}, {Op::HLT, Mode::Imp}, {Op::DCP, Mode::Izy},
    {Op::NOP, Mode::Zpx}, {Op::CMP, Mode::Zpx}, {Op::DEC, Mode::Zpx}, {Op::DCP, Mode::Zpx},
    {Op::CLD, Mode::Imp}, {Op::CMP, Mode::Aby}, {Op::NOP, Mode::Imp}, {Op::DCP, Mode::Aby},
    {Op::NOP, Mode::Abx}, {Op::CMP, Mode::Abx}, {Op::DEC, Mode::Abx}, {Op::DCP, Mode::Abx},
    // &E0
    {Op::CPX, Mode::Imm}, {Op::SBC, Mode::Izx}, {Op::NOP, Mode::Imm}, {Op::ISB, Mode::Izx},
    {Op::CPX, Mode::Zp},  {Op::SBC, Mode::Zp},  {Op::INC, Mode::Zp},  {Op::ISB, Mode::Zp},
    {Op::INX, Mode::Imp}, {Op::SBC, Mode::Imm}, {Op::NOP, Mode::Imp}, {Op::SBC, Mode::Imm},
    {Op::CPX, Mode::Abs}, {Op::SBC, Mode::Abs}, {Op::INC, Mode::Abs}, {Op::ISB, Mode::Abs},
    // &F0
    {Op::BEQ, Mode::Rel}, {Op::SBC, Mode::Izy}, {Op::HLT, Mode::Imp}, {Op::ISB, Mode::Izy},
    {Op::NOP, Mode::Zpx}, {Op::SBC, Mode::Zpx}, {Op::INC, Mode::Zpx}, {Op::ISB, Mode::Zpx},
    {Op::SED, Mode::Imp}, {Op::SBC, Mode::Aby}, {Op::NOP, Mode::Imp}, {Op::ISB, Mode::Aby},
    {Op::NOP, Mode::Abx}, {Op::SBC, Mode::Abx}, {Op::INC, Mode::Abx}, {Op::ISB, Mode::Abx},
};

constexpr Access AccessOf(Op op, Mode mode) {
  switch (op) {
    case Op::STA: case Op::STX: case Op::STY: case Op::AAX:
    case Op::SHA: case Op::TAS: case Op::SHY: case Op::SHX:
      return Access::Store;
    case Op::ASL: case Op::LSR: case Op::ROL: case Op::ROR:
      return mode == Mode::Acc ? Access::Other : Access::Modify;
    case Op::INC: case Op::DEC: case Op::SLO: case Op::RLA:
    case Op::SRE: case Op::RRA: case Op::DCP: case Op::ISB:
      return Access::Modify;
    case Op::ADC: case Op::AND: case Op::BIT: case Op::CMP: case Op::CPX:
    case Op::CPY: case Op::EOR: case Op::LDA: case Op::LDX: case Op::LDY:
    case Op::ORA: case Op::SBC: case Op::LAX: case Op::AAC: case Op::ASR:
    case Op::ARR: case Op::ANE: case Op::ATX: case Op::LAR: case Op::SBX:
      return Access::Read;
    case Op::NOP:
      return mode == Mode::Imp ? Access::Other : Access::Read;
    default:
      return Access::Other;
  }
}

// Whether the instruction makes a data access by 16-bit address, and so
// exists once per model. Everything else, including the operand NOPs (they
// only ever reach the I/O bus, which both models share), is one handler.
constexpr bool UsesDataTables(Op op, Mode mode) {
  if (op == Op::BRK) return true;  // its vector read goes through the model's page &FF
  if (op == Op::NOP || op == Op::JSR) return false;
  if (op == Op::JMP) return mode == Mode::Ind;
  switch (mode) {
    case Mode::Abs: case Mode::Abx: case Mode::Aby: case Mode::Izx: case Mode::Izy: case Mode::Ind:
      return true;
    default:
      return false;
  }
}

constexpr int OperandBytes(Mode mode) {
  switch (mode) {
    case Mode::Imp: case Mode::Acc:
      return 0;
    case Mode::Abs: case Mode::Abx: case Mode::Aby: case Mode::Ind:
      return 2;
    default:
      return 1;
  }
}

// The disassembler's name for each operation; undocumented ones carry a star.
constexpr const char* MnemonicOf(Op op) {
  constexpr const char* names[] = {
      "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC", "BVS", "CLC",
      "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC", "INX", "INY", "JMP",
      "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PHP", "PLA", "PLP", "ROL", "ROR", "RTI",
      "RTS", "SBC", "SEC", "SED", "SEI", "STA", "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",
      "HLT", "SLO*", "RLA*", "SRE*", "RRA*", "DCP*", "ISB*", "AAX*", "LAX*", "AAC*", "ASR*", "ARR*", "ANE*", "ATX*",
      "LAR*", "SBX*", "SHA*", "TAS*", "SHY*", "SHX*",
  };
  return names[static_cast<int>(op)];
}

}  // namespace bbc6502
