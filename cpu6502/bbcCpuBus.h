// Bus primitives of the 6502. Each one is exactly one bus cycle and adds 1 to
// the cycle count after it; an access to pages &FC-&FE goes to the I/O bus,
// which sees the count of the cycles completed before it and may add the
// 1 MHz stretch. Instruction fetches, zero page and the stack always use the
// plain page tables; data accesses by 16-bit address go through the model's
// tables, given as a policy class (bbcBusB or bbcBusBPlus).
//
// Dummy reads of RAM and ROM are not performed (nothing could notice them);
// their cycles are counted all the same. Dummy reads of an I/O address are
// real, because reading a device register can clear its flags.
//
// Every primitive works on the caller's bbcCpuLive (cpu6502/bbcCpuLive.h).
#pragma once

#include <cstdint>

#include "cpu6502/bbcCpuLive.h"
#include "cpu6502/bbcCpuSampling.h"
#include "machine/bbcIo.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"

// Model B: data accesses use the plain page tables.
struct bbcBusB {
  static constexpr bool kBySelectors = false;
  static uint8_t* ReadPage(unsigned page, const bbcCpuLive&) { return bbcReadPages[page]; }
  static uint8_t* WritePage(unsigned page, const bbcCpuLive&) { return bbcWritePages[page]; }
};

// Model B+: the tables are those the selectors name for the page the PC is
// in at the moment of the access (already past the operand bytes).
struct bbcBusBPlus {
  static constexpr bool kBySelectors = true;
  static uint8_t* ReadPage(unsigned page, const bbcCpuLive& live) { return live.reads[page]; }
  static uint8_t* WritePage(unsigned page, const bbcCpuLive& live) { return live.writes[page]; }
};

namespace bbcBus {

// A cycle with no access a device could observe.
inline void Internal(bbcCpuLive& live, int32_t count = 1) { live.cycles += count; }

inline uint8_t Fetch(bbcCpuLive& live) {
  const uint8_t value = live.code[live.pc & 0xFF];
  live.pc = uint16_t(live.pc + 1);
  ++live.cycles;
  if ((live.pc & 0xFF) == 0) live.Follow();
  return value;
}

inline uint16_t FetchWord(bbcCpuLive& live) {
  const uint8_t low = Fetch(live);
  return uint16_t(low | (Fetch(live) << 8));
}

inline uint8_t ZeroPageRead(bbcCpuLive& live, uint8_t address) {
  const uint8_t value = bbcReadPages[0][address];
  ++live.cycles;
  return value;
}

inline void ZeroPageWrite(bbcCpuLive& live, uint8_t address, uint8_t value) {
  bbcWritePages[0][address] = value;
  ++live.cycles;
}

// S is decremented after a push and incremented before a pull; only its low
// byte moves, so the stack wraps within page &01.
inline void Push(bbcCpuLive& live, uint8_t value) {
  const uint8_t low = uint8_t(bbcRegs.s);
  bbcWritePages[1][low] = value;
  bbcRegs.s = uint16_t(0x100 | uint8_t(low - 1));
  ++live.cycles;
}

inline uint8_t Pull(bbcCpuLive& live) {
  const uint8_t low = uint8_t(bbcRegs.s + 1);
  bbcRegs.s = uint16_t(0x100 | low);
  const uint8_t value = bbcReadPages[1][low];
  ++live.cycles;
  return value;
}

// An I/O bus access: the bus sees the shared state, then the stretch it
// added is taken back. A stretched last cycle moves the instruction's
// interrupt sample to before the stretch.
inline uint8_t IoRead(bbcCpuLive& live, uint16_t address) {
  const int32_t start = live.cycles;
  live.PublishForIo();
  const uint8_t value = bbcIo::Read(address);
  live.Resume(false);
  ++live.cycles;
  bbcSample::IoCycle(start, live.cycles);
  return value;
}

inline void IoWrite(bbcCpuLive& live, uint16_t address, uint8_t value) {
  const int32_t start = live.cycles;
  live.PublishForIo();
  bbcIo::Write(address, value);
  live.Resume(true);
  ++live.cycles;
  bbcSample::IoCycle(start, live.cycles);
}

template <class Bus>
inline uint8_t Read(bbcCpuLive& live, uint16_t address) {
  if (bbcIo::IsIoPage(address)) return IoRead(live, address);
  const uint8_t value = Bus::ReadPage(address >> 8, live)[address & 0xFF];
  ++live.cycles;
  return value;
}

template <class Bus>
inline void Write(bbcCpuLive& live, uint16_t address, uint8_t value) {
  if (bbcIo::IsIoPage(address)) return IoWrite(live, address, value);
  Bus::WritePage(address >> 8, live)[address & 0xFF] = value;
  ++live.cycles;
}

// The cycle on which the 6502 puts an address on the bus only to throw the
// value away: performed when it is an I/O address, counted either way.
inline void DummyRead(bbcCpuLive& live, uint16_t address) {
  if (bbcIo::IsIoPage(address)) {
    IoRead(live, address);
  } else {
    ++live.cycles;
  }
}

// The interrupt and reset vectors at &FFFA-&FFFF: page &FF holds the OS ROM
// in every table, read as the model reads data.
template <class Bus>
inline uint16_t ReadVector(bbcCpuLive& live, uint16_t address) {
  const uint8_t* page = Bus::ReadPage(0xFF, live);
  const uint8_t low = page[address & 0xFF];
  const uint8_t high = page[(address + 1) & 0xFF];
  live.cycles += 2;
  return uint16_t(low | (high << 8));
}

}  // namespace bbcBus
