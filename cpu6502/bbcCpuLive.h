// The CPU's state while the run loop or a handler runs: the registers, the
// cycle count and the loop's stop conditions in a local of the caller's, so
// that they can stay in host registers. Every byte stored through a page
// pointer might alias the shared values and force them back to memory.
//
// The shared values are brought up to date before every call to the I/O bus
// (devices read the cycle count and P, and the stretch changes the count) and
// at the end of the instruction; after the call everything a device may have
// changed is read back.
#pragma once

#include <cstdint>

#include "machine/bbcMemory.h"
#include "machine/bbcState.h"

struct bbcCpuLive {
  int32_t cycles;
  uint16_t pc;
  uint16_t s;
  uint8_t a, x, y, p;
  int32_t target;  // the run target as last read
  uint32_t irq;    // the interrupt word as last read
  // The tables of the PC's page: where instruction fetches read it, and the
  // model B+ data tables its selectors name. Only a new page (a fetch into
  // the next one, a jump) and the I/O bus (paging) change them.
  const uint8_t* code;
  uint8_t** reads;
  uint8_t** writes;

  static bbcCpuLive Load() {
    bbcCpuLive live{bbcCycles, bbcRegs.pc, bbcRegs.s, bbcRegs.a, bbcRegs.x, bbcRegs.y, bbcRegs.p,
                    bbcRunTarget, bbcIrq, nullptr, nullptr, nullptr};
    live.Follow();
    return live;
  }

  void Follow() {
    const unsigned page = pc >> 8;
    code = bbcReadPages[page];
    reads = bbcReadSelector[page];
    writes = bbcWriteSelector[page];
  }

  // Every change of the PC but a fetch within its page goes through here.
  void Jump(uint16_t to) {
    pc = to;
    Follow();
  }

  void Publish() const {
    bbcCycles = cycles;
    bbcRegs.pc = pc;
    bbcRegs.s = s;
    bbcRegs.a = a;
    bbcRegs.x = x;
    bbcRegs.y = y;
    bbcRegs.p = p;
  }

  // After a call out: all but the PC as the call left them.
  void Resume() {
    cycles = bbcCycles;
    s = bbcRegs.s;
    a = bbcRegs.a;
    x = bbcRegs.x;
    y = bbcRegs.y;
    p = bbcRegs.p;
    target = bbcRunTarget;
    irq = bbcIrq;
    Follow();
  }

  // Pulls the run target back to t, here and in the shared value.
  void LowerRunTarget(int32_t t) {
    bbcLowerRunTarget(t);
    target = bbcRunTarget;
  }
};
