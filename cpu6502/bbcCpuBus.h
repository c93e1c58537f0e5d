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
#pragma once

#include <cstdint>

#include "machine/bbcIo.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"

// Model B: data accesses use the plain page tables.
struct bbcBusB {
  static uint8_t* ReadPage(unsigned page) { return bbcReadPages[page]; }
  static uint8_t* WritePage(unsigned page) { return bbcWritePages[page]; }
};

// Model B+: the tables are those the selectors name for the page the PC is
// in at the moment of the access (already past the operand bytes).
struct bbcBusBPlus {
  static uint8_t* ReadPage(unsigned page) { return bbcReadSelector[bbcRegs.pc >> 8][page]; }
  static uint8_t* WritePage(unsigned page) { return bbcWriteSelector[bbcRegs.pc >> 8][page]; }
};

namespace bbcBus {

// A cycle with no access a device could observe.
inline void Internal(int32_t count = 1) { bbcCycles += count; }

inline uint8_t Fetch() {
  const uint16_t pc = bbcRegs.pc;
  const uint8_t value = bbcReadPages[pc >> 8][pc & 0xFF];
  bbcRegs.pc = uint16_t(pc + 1);
  ++bbcCycles;
  return value;
}

inline uint16_t FetchWord() {
  const uint8_t low = Fetch();
  return uint16_t(low | (Fetch() << 8));
}

inline uint8_t ZeroPageRead(uint8_t address) {
  const uint8_t value = bbcReadPages[0][address];
  ++bbcCycles;
  return value;
}

inline void ZeroPageWrite(uint8_t address, uint8_t value) {
  bbcWritePages[0][address] = value;
  ++bbcCycles;
}

// S is decremented after a push and incremented before a pull; only its low
// byte moves, so the stack wraps within page &01.
inline void Push(uint8_t value) {
  const uint8_t low = uint8_t(bbcRegs.s);
  bbcWritePages[1][low] = value;
  bbcRegs.s = uint16_t(0x100 | uint8_t(low - 1));
  ++bbcCycles;
}

inline uint8_t Pull() {
  const uint8_t low = uint8_t(bbcRegs.s + 1);
  bbcRegs.s = uint16_t(0x100 | low);
  const uint8_t value = bbcReadPages[1][low];
  ++bbcCycles;
  return value;
}

template <class Bus>
inline uint8_t Read(uint16_t address) {
  uint8_t value;
  if (bbcIo::IsIoPage(address)) {
    value = bbcIo::Read(address);
  } else {
    value = Bus::ReadPage(address >> 8)[address & 0xFF];
  }
  ++bbcCycles;
  return value;
}

template <class Bus>
inline void Write(uint16_t address, uint8_t value) {
  if (bbcIo::IsIoPage(address)) {
    bbcIo::Write(address, value);
  } else {
    Bus::WritePage(address >> 8)[address & 0xFF] = value;
  }
  ++bbcCycles;
}

// The cycle on which the 6502 puts an address on the bus only to throw the
// value away: performed when it is an I/O address, counted either way.
inline void DummyRead(uint16_t address) {
  if (bbcIo::IsIoPage(address)) bbcIo::Read(address);
  ++bbcCycles;
}

// The interrupt and reset vectors at &FFFA-&FFFF: page &FF holds the OS ROM
// in every table, read as the model reads data.
template <class Bus>
inline uint16_t ReadVector(uint16_t address) {
  const uint8_t* page = Bus::ReadPage(0xFF);
  const uint8_t low = page[address & 0xFF];
  ++bbcCycles;
  const uint8_t high = page[(address + 1) & 0xFF];
  ++bbcCycles;
  return uint16_t(low | (high << 8));
}

}  // namespace bbcBus
