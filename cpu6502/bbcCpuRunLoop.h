// The run loop of the 6502, taking the interrupts that the rules of
// cpu6502/bbcCpuSampling.h decide on, and the seven-cycle entry through a
// vector shared by IRQ, NMI and reset. Templated on the model's data-access
// policy; the model passes its handler table.
#pragma once

#include <cstdint>

#include "cpu6502/bbcCpuBus.h"
#include "cpu6502/bbcCpuDispatch.h"
#include "cpu6502/bbcCpuSampling.h"
#include "cpu6502/bbcCpuTables.h"
#include "machine/bbcState.h"

namespace bbcRunLoop {

using namespace bbcBus;

// Interrupt entry and the reset sequence: two internal cycles, three pushes,
// the vector, then I set. An interrupt pushes P with B clear and clears it in
// the register; the reset pushes P as it is.
template <class Bus>
inline void EnterThroughVector(uint16_t vector, bool clearB) {
  bbcCpuLive live = bbcCpuLive::Load<Bus>();
  const int32_t start = live.cycles;
  if (clearB) live.p &= uint8_t(~bbcFlagB);
  Internal(live, 2);
  Push(live, uint8_t(live.pc >> 8));
  Push(live, uint8_t(live.pc));
  Push(live, live.p);
  live.Jump(ReadVector<Bus>(live, vector));
  live.p |= bbcFlagI;
  live.Publish();
  bbcSample::Entry(start, live.cycles, vector == 0xFFFE);
}

// The opcode fetch, then the handler.
inline void ExecuteOne(const bbcOpHandler* handlers) {
  bbcCpuLive live = bbcCpuLive::Load();
  const uint8_t opcode = Fetch(live);
  live.Publish();
  handlers[opcode]();
}

// Takes the interrupt that the instruction just ended decided on, if any. An
// NMI that takes over the vector of the BRK or IRQ entry just made only
// changes where it goes (the vector is in ROM, so reading it again changes
// nothing else); the entry's pushes stay as they were.
template <class Bus>
inline bool TakeDueInterrupt() {
  switch (bbcSample::Decide()) {
    case bbcSample::Due::None:
      return false;
    case bbcSample::Due::Nmi:
      bbcIrq &= ~bbcIrqNmi;
      EnterThroughVector<Bus>(0xFFFA, true);
      return true;
    case bbcSample::Due::NmiTakesOverVector: {
      bbcIrq &= ~bbcIrqNmi;
      const uint8_t* page = Bus::ReadPage(0xFF, bbcCpuLive::Load<Bus>());
      bbcRegs.pc = uint16_t(page[0xFA] | (page[0xFB] << 8));
      bbcSample::Entry(bbcCycles - 7, bbcCycles, false);
      return true;
    }
    case bbcSample::Due::Irq:
      EnterThroughVector<Bus>(0xFFFE, true);
      return true;
  }
  return false;
}

// Instructions until the run target, with `masked` true also until an
// instruction clears I, with `masked` false also until an interrupt line is
// active: in the fast loop of cpu6502/bbcCpuDispatch.h, or
// given a handler table, one handler call each (the reference that the
// tests hold the fast loop to).
template <class Bus, bool masked>
inline void RunInstructions(const bbcOpHandler* handlers) {
  if (!handlers) return bbcDispatch::RunInstructions<Bus, masked>();
  do {
    ExecuteOne(handlers);
  } while ((masked ? (bbcRegs.p & bbcFlagI) != 0 : bbcIrq == 0) && bbcCycles - bbcRunTarget < 0);
}

// Runs until the run target is reached or an interrupt is taken. It first
// takes what the last instruction decided, now that the devices have
// reported the lines that rose during it. With I set interrupts are not
// looked at until the target or an instruction that clears I (a raised NMI
// pulls the target back); with I clear the loop also stops as soon as a line is
// active. A line the last sample missed is decided after one more instruction.
template <class Bus>
inline void Run(const bbcOpHandler* handlers) {
  if (TakeDueInterrupt<Bus>()) return;
  do {
    if (bbcRegs.p & bbcFlagI) {
      RunInstructions<Bus, true>(handlers);
    } else {
      RunInstructions<Bus, false>(handlers);
    }
    if (TakeDueInterrupt<Bus>()) return;
  } while (bbcCycles - bbcRunTarget < 0);
}

// One instruction between two decisions, as Run makes them.
template <class Bus>
inline void Step(const bbcOpHandler* handlers) {
  if (TakeDueInterrupt<Bus>()) return;
  ExecuteOne(handlers);
  TakeDueInterrupt<Bus>();
}

}  // namespace bbcRunLoop
