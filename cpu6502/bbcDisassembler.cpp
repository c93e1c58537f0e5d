// The disassembly table and the operand formats of each addressing mode.
#include "cpu6502/bbcDisassembler.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "cpu6502/bbcOpcodeMap.h"

namespace {

using bbc6502::Mode;

struct Entry {
  const char* mnemonic;
  Mode mode;
  int operandBytes;
};

constexpr std::array<Entry, 256> MakeTable() {
  std::array<Entry, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const bbc6502::Opcode& op = bbc6502::kOpcodeMap[i];
    table[i] = {bbc6502::MnemonicOf(op.op), op.mode, bbc6502::OperandBytes(op.mode)};
  }
  return table;
}

constexpr std::array<Entry, 256> kTable = MakeTable();

void FormatOperand(const Entry& e, const uint8_t* bytes, uint16_t address, char* out) {
  const size_t size = bbcDisassemblyOperandSize;
  const unsigned byte = e.operandBytes >= 1 ? bytes[1] : 0;
  const unsigned word = e.operandBytes == 2 ? unsigned(bytes[1] | (bytes[2] << 8)) : 0;
  switch (e.mode) {
    case Mode::Imp: out[0] = '\0'; break;
    case Mode::Acc: std::snprintf(out, size, "A"); break;
    case Mode::Imm: std::snprintf(out, size, "#&%02X", byte); break;
    case Mode::Zp: std::snprintf(out, size, "&%02X", byte); break;
    case Mode::Zpx: std::snprintf(out, size, "&%02X,X", byte); break;
    case Mode::Zpy: std::snprintf(out, size, "&%02X,Y", byte); break;
    case Mode::Abs: std::snprintf(out, size, "&%04X", word); break;
    case Mode::Abx: std::snprintf(out, size, "&%04X,X", word); break;
    case Mode::Aby: std::snprintf(out, size, "&%04X,Y", word); break;
    case Mode::Izx: std::snprintf(out, size, "(&%02X,X)", byte); break;
    case Mode::Izy: std::snprintf(out, size, "(&%02X),Y", byte); break;
    case Mode::Ind: std::snprintf(out, size, "(&%04X)", word); break;
    case Mode::Rel: {
      const uint16_t target = uint16_t(address + 2 + int8_t(byte));
      std::snprintf(out, size, "&%04X", unsigned(target));
      break;
    }
  }
}

}  // namespace

int bbcDisassemble(const uint8_t* bytes, uint16_t address, char* mnemonic, char* operand) {
  const Entry& e = kTable[bytes[0]];
  if (mnemonic) std::snprintf(mnemonic, bbcDisassemblyMnemonicSize, "%s", e.mnemonic);
  if (operand) FormatOperand(e, bytes, address, operand);
  return e.operandBytes + 1;
}
