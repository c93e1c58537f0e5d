// The machine-wide state shared by the CPU and every device (the register
// file, the cycle count, the run target and the interrupt word) and the
// rules by which devices raise interrupts and stop the CPU.
//
// The cycle count and the run target are signed 32-bit values that wrap (the
// project builds with -fwrapv). Whether a cycle T has been reached is always
// decided on the sign of the difference (cycle count - T), never by comparing
// raw values, so the counter may pass &7FFFFFFF safely.
#pragma once

#include <cstdint>

#include "machine/bbcCoreState.h"
#include "machine/bbcMachineState.h"

// The names by which the CPU and the devices reach the core section of the
// machine object; each compiles to a direct access of the one instance.
inline bbcRegisters& bbcRegs = bbcTheMachine.core.regs;
inline int32_t& bbcCycles = bbcTheMachine.core.cycles;
inline int32_t& bbcRunTarget = bbcTheMachine.core.runTarget;
inline uint32_t& bbcIrq = bbcTheMachine.core.irq;
inline int32_t& bbcIrqSince = bbcTheMachine.core.irqSince;
inline int32_t& bbcNmiSince = bbcTheMachine.core.nmiSince;
inline bbcCpuSampling& bbcSampling = bbcTheMachine.core.sampling;
inline bool& bbcFrameComplete = bbcTheMachine.core.frameComplete;

// Drops every sampling note (at a reset, or when a test sets the count).
inline void bbcForgetSampling() {
  const int32_t past = bbcCycles - 1;
  bbcSampling = bbcCpuSampling{past, past, past, past, past, 0};
}

// Whether cycle t has been reached, by the sign of the difference.
inline bool bbcReached(int32_t t) { return bbcCycles - t >= 0; }

// A device that needs the CPU to stop at cycle t pulls the run target back;
// nothing but the run slice and the hard reset ever pushes it forward.
inline void bbcLowerRunTarget(int32_t t) {
  if (t - bbcRunTarget < 0) bbcRunTarget = t;
}

// Interrupt sources report the cycle at which their line rose (a lazy device
// gives the past cycle of its event, a register access the cycle of that bus
// cycle), so the CPU decides against each instruction's sampling point. The
// IRQ line is the OR of the sources: it has been active since the earliest
// rise among those still active. Both stop the CPU so that it decides now;
// an IRQ only while I is clear (an instruction that clears I stops it then).
inline void bbcRaiseIrq(uint32_t bit, int32_t since) {
  if ((bbcIrq & ~bbcIrqNmi) == 0 || since - bbcIrqSince < 0) bbcIrqSince = since;
  bbcIrq |= bit;
  if (!(bbcRegs.p & bbcFlagI)) bbcLowerRunTarget(bbcCycles);
}

inline void bbcLowerIrq(uint32_t bit) { bbcIrq &= ~bit; }

// An NMI edge; one still pending absorbs a later one.
inline void bbcRaiseNmi(int32_t since) {
  if (!(bbcIrq & bbcIrqNmi)) bbcNmiSince = since;
  bbcIrq |= bbcIrqNmi;
  bbcLowerRunTarget(bbcCycles);
}
