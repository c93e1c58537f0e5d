// The CPU's side of the machine state, shared by the CPU and every device:
// the register file, the cycle count, the run target, the interrupt word and
// the sampling notes. Types only: the machine object holds one
// (machine/bbcMachineState.h) and machine/bbcState.h names its fields.
#pragma once

#include <cstdint>

// The 6502 register file. S holds a full stack address whose high byte is
// always &01; pushes, pulls and TXS change only its low byte.
struct bbcRegisters {
  uint8_t a = 0, x = 0, y = 0;
  uint8_t p = 0;     // N V - B D I Z C, all eight bits stored
  uint16_t pc = 0;
  uint16_t s = 0x01FF;
};

enum : uint8_t {
  bbcFlagC = 0x01, bbcFlagZ = 0x02, bbcFlagI = 0x04, bbcFlagD = 0x08,
  bbcFlagB = 0x10, bbcFlag5 = 0x20, bbcFlagV = 0x40, bbcFlagN = 0x80,
};

// Bits of the interrupt word: the VIAs and the ACIA hold IRQ levels, the
// disc controller raises an NMI edge that the CPU clears when it takes it.
enum : uint32_t {
  bbcIrqSysVia = 1u << 0,
  bbcIrqUsrVia = 1u << 1,
  bbcIrqAcia = 1u << 2,
  bbcIrqNmi = 1u << 31,
};

// Where the CPU's last instruction sampled the interrupt lines, for the few
// instructions that differ from the plain rule (cpu6502/bbcCpuSampling.h).
// Each note is keyed by the cycle count at which its instruction ended and
// applies only while the count still equals it.
struct bbcCpuSampling {
  int32_t end = 0;        // an I/O last cycle or an entry ended here...
  int32_t at = 0;         // ...and saw the lines that rose before this cycle
  int32_t branchEnd = 0;  // a taken branch that stayed in its page ended here
  int32_t entryEnd = 0;   // a BRK or IRQ entry whose vector an NMI can still take over
  int32_t lateIEnd = 0;   // a CLI, SEI or PLP ended here...
  uint8_t lateI = 0;      // ...and sampled this I flag (bbcFlagI or 0)
};

struct bbcCoreState {
  bbcRegisters regs;
  int32_t cycles = 0;      // 2 MHz cycles since start-up; never reset
  int32_t runTarget = 0;   // bbcCpu::Run returns once this is reached
  uint32_t irq = 0;        // the interrupt word
  int32_t irqSince = 0;    // the IRQ line has been active since this cycle (while an IRQ bit is set)
  int32_t nmiSince = 0;    // the cycle of the pending NMI edge (while bbcIrqNmi is set)
  bbcCpuSampling sampling;
  bool frameComplete = false;  // set by the video at vertical sync
};
