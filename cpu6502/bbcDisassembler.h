// One-instruction disassembler in the BBC's notation (&-prefixed upper-case
// hexadecimal). Its table is derived from the opcode map the CPU executes,
// so lengths and addressing modes always match the handlers.
#pragma once

#include <cstdint>

// Buffer sizes that always suffice for Disassemble's texts.
inline constexpr int bbcDisassemblyMnemonicSize = 8;
inline constexpr int bbcDisassemblyOperandSize = 16;

// Writes the mnemonic and the operand text of the instruction whose opcode is
// bytes[0] (either buffer may be null) and returns its length, 1 to 3. Only
// as many bytes are read as the instruction has. Relative targets are
// computed from address.
int bbcDisassemble(const uint8_t* bytes, uint16_t address, char* mnemonic, char* operand);
