// The CPU's state while the run loop or a handler runs: the registers, the
// cycle count and the loop's stop conditions in a local of the caller's, so
// that they can stay in host registers. Every byte stored through a page
// pointer might alias the shared values and force them back to memory.
//
// The shared values are brought up to date at the end of the instruction,
// and before every call to the I/O bus those that devices read: the count
// (which the stretch changes), the PC and P. After the call what a device
// may have changed is read back: the count, the run target, the interrupt
// word and, after a write, the paging. Devices never write the registers.
// S stays in the shared register file: the stack instructions alone use it.
#pragma once

#include <cstdint>

#include "machine/bbcMemory.h"
#include "machine/bbcState.h"

struct bbcBusB;

struct bbcCpuLive {
  int32_t cycles;
  uint16_t pc;
  uint8_t a, x, y, p;
  // The count from which the run loop stops: the run target, or for the loop
  // that looks at interrupts (irqStops) the count of the last reading when a
  // line was active then. Only the I/O bus and CLI, PLP and RTI change it.
  int32_t stop;
  bool irqStops;
  // The tables of the PC's page: where instruction fetches read it, and
  // (with bySelectors, for the model B+ policy) the data tables its
  // selectors name. Only a new page (a fetch into the next one, a jump) and
  // the I/O bus (paging) change them.
  const uint8_t* code;
  uint8_t** reads;
  uint8_t** writes;
  bool bySelectors;

  // Loaded for a data-access policy (cpu6502/bbcCpuBus.h); fetches alone need none.
  template <class Bus = bbcBusB>
  static bbcCpuLive Load(bool irqStops = false) {
    bbcCpuLive live{bbcCycles, bbcRegs.pc, bbcRegs.a, bbcRegs.x, bbcRegs.y, bbcRegs.p,
                    0, irqStops, nullptr, nullptr, nullptr, Bus::kBySelectors};
    live.ReadStop();
    live.Follow();
    return live;
  }

  void ReadStop() { stop = irqStops && bbcIrq != 0 ? cycles : bbcRunTarget; }

  void Follow() {
    const unsigned page = pc >> 8;
    code = bbcReadPages[page];
    if (bySelectors) {
      reads = bbcReadSelector[page];
      writes = bbcWriteSelector[page];
    }
  }

  // Every change of the PC but a fetch within its page goes through here.
  void Jump(uint16_t to) {
    pc = to;
    Follow();
  }

  void Publish() const {
    PublishForIo();
    bbcRegs.a = a;
    bbcRegs.x = x;
    bbcRegs.y = y;
  }

  void PublishForIo() const {
    bbcCycles = cycles;
    bbcRegs.pc = pc;
    bbcRegs.p = p;
  }

  // After a call to the I/O bus; only a write can change the paging.
  void Resume(bool wrote) {
    cycles = bbcCycles;
    pc = bbcRegs.pc;  // as published: read back rather than kept across the call
    ReadStop();
    if (wrote) Follow();
  }

  // Ends the instruction loop after this instruction without ending the run:
  // the run loop goes on in the loop that looks at interrupts.
  void EndLoop() { stop = cycles; }
};
