// The NMOS 6502 of the emulated machine, packaged as a machine model.
//
// Both models share the register file, cycle count, run target and
// interrupt word of machine/bbcState.h. They differ only in the page tables
// that data accesses by 16-bit address go through (model B+ picks them by
// the page of the PC), hence in their opcode handler tables, and in the
// paging register handlers they hand to the I/O bus at &FE30-&FE3F.
//
// Where this CPU knowingly differs from the NMOS 6502: dummy reads of RAM and
// ROM are not made (only their cycles count; dummy reads of I/O addresses
// are real); the reset sequence writes its three stack bytes, where the chip
// only reads the stack; ANE* and ATX*, whose results vary between chips, use
// the fixed formulas A = X AND (A OR &EE) AND M and A = X = A AND M; the
// twelve HLT opcodes re-execute themselves every 2 cycles with I set, so an
// NMI is still taken, instead of locking the bus.
//
// The handlers are built in cpu6502/bbcCpuHandlers.h from the opcode map of
// cpu6502/bbcOpcodeMap.h; the run loop is cpu6502/bbcCpuRunLoop.h.
#pragma once

#include <cstdint>

#include "machine/bbcIo.h"

class bbcCpu {
 public:
  virtual ~bbcCpu() = default;
  // No effect in either model; model setup calls it before ResetRegisters.
  virtual void Init() = 0;
  // A = X = Y = 0, S = &01FF, PC = &0000, P = &30.
  virtual void ResetRegisters() = 0;
  // The seven-cycle reset sequence through the vector at &FFFC.
  virtual void Reset() = 0;
  // Runs instructions until the run target is reached or one interrupt is taken.
  virtual void Run() = 0;
  // Disassembles one instruction; returns its length. Either buffer may be null.
  virtual int Disassemble(const uint8_t* bytes, uint16_t address, char* mnemonic, char* operand) = 0;
  virtual bbcIoReadHandler GetPagingRead() = 0;
  virtual bbcIoWriteHandler GetPagingWrite() = 0;
  // Executes one instruction, then takes a pending interrupt as Run would
  // after it (NMI first; IRQ only with I clear). The run target is neither
  // read nor changed, so tools can step while devices keep their deadlines.
  virtual void Step() = 0;
};

class bbcCpuB final : public bbcCpu {
 public:
  void Init() override;
  void ResetRegisters() override;
  void Reset() override;
  void Run() override;
  int Disassemble(const uint8_t* bytes, uint16_t address, char* mnemonic, char* operand) override;
  bbcIoReadHandler GetPagingRead() override;
  bbcIoWriteHandler GetPagingWrite() override;
  void Step() override;

  static bbcCpuB instance;
};

class bbcCpuBPlus final : public bbcCpu {
 public:
  void Init() override;
  void ResetRegisters() override;
  void Reset() override;
  void Run() override;
  int Disassemble(const uint8_t* bytes, uint16_t address, char* mnemonic, char* operand) override;
  bbcIoReadHandler GetPagingRead() override;
  bbcIoWriteHandler GetPagingWrite() override;
  void Step() override;

  static bbcCpuBPlus instance;
};
