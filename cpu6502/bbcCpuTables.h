// The opcode handler table of each model, indexed by the opcode byte.
// Opcodes that make no data access by 16-bit address have the same handler
// in both tables.
#pragma once

#include <array>

using bbcOpHandler = void (*)();

extern const std::array<bbcOpHandler, 256> bbcHandlersB;
extern const std::array<bbcOpHandler, 256> bbcHandlersBPlus;
