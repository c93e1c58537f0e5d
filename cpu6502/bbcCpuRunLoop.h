// The run loop of the 6502 and its interrupt rules, and the seven-cycle
// entry through a vector shared by IRQ, NMI and reset. Templated on the
// model's data-access policy; the model passes its handler table.
#pragma once

#include <cstdint>

#include "cpu6502/bbcCpuBus.h"
#include "cpu6502/bbcCpuTables.h"
#include "machine/bbcState.h"

namespace bbcRunLoop {

using namespace bbcBus;

// Interrupt entry and the reset sequence: two internal cycles, three pushes,
// the vector, then I set. An interrupt pushes P with B clear and clears it in
// the register; the reset pushes P as it is.
template <class Bus>
inline void EnterThroughVector(uint16_t vector, bool clearB) {
  bbcCpuLive live = bbcCpuLive::Load();
  if (clearB) bbcRegs.p &= uint8_t(~bbcFlagB);
  Internal(live, 2);
  Push(live, uint8_t(live.pc >> 8));
  Push(live, uint8_t(live.pc));
  Push(live, bbcRegs.p);
  live.pc = ReadVector<Bus>(live, vector);
  bbcRegs.p |= bbcFlagI;
  live.Publish();
}

// The opcode fetch, then the handler.
inline void ExecuteOne(const bbcOpHandler* handlers) {
  bbcCpuLive live = bbcCpuLive::Load();
  const uint8_t opcode = Fetch(live);
  live.Publish();
  handlers[opcode]();
}

// After an instruction: an NMI request is taken (and cleared) first; IRQ
// levels only while I is clear, otherwise they stay pending.
template <class Bus>
inline void TakePendingInterrupt() {
  if (bbcIrq == 0) return;
  if (bbcIrq & bbcIrqNmi) {
    bbcIrq &= ~bbcIrqNmi;
    EnterThroughVector<Bus>(0xFFFA, true);
    return;
  }
  if (bbcRegs.p & bbcFlagI) return;
  EnterThroughVector<Bus>(0xFFFE, true);
}

// Runs until the run target is reached, then takes at most one interrupt.
// With I set on entry interrupts are not looked at until the target; with I
// clear the loop also stops as soon as an interrupt is pending.
template <class Bus>
inline void Run(const bbcOpHandler* handlers) {
  if (bbcRegs.p & bbcFlagI) {
    do {
      ExecuteOne(handlers);
    } while (bbcCycles - bbcRunTarget < 0);
  } else {
    do {
      ExecuteOne(handlers);
    } while (bbcIrq == 0 && bbcCycles - bbcRunTarget < 0);
  }
  TakePendingInterrupt<Bus>();
}

template <class Bus>
inline void Step(const bbcOpHandler* handlers) {
  ExecuteOne(handlers);
  TakePendingInterrupt<Bus>();
}

}  // namespace bbcRunLoop
