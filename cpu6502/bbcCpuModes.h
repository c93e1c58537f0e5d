// Addressing modes of the 6502: the bus cycles that find an instruction's
// operand address, for the read, store and read-modify-write cycle tables.
//
// Zero-page arithmetic wraps within page 0; 16-bit arithmetic wraps at
// &FFFF. An indexed mode first puts the unfixed address (base high byte,
// low byte + index without the carry) on the bus: read instructions do that
// extra cycle only when a page is crossed, stores and read-modify-write
// instructions always do it.
#pragma once

#include <cstdint>

#include "cpu6502/bbcCpuBus.h"
#include "cpu6502/bbcOpcodeMap.h"

namespace bbcModes {

using bbc6502::Mode;

struct Target {
  uint16_t address;   // the operand address after indexing
  uint8_t baseHigh;   // high byte of the address before indexing
  bool crossed;       // indexing carried into the high byte
};

constexpr bool IsZeroPage(Mode mode) { return mode == Mode::Zp || mode == Mode::Zpx || mode == Mode::Zpy; }

inline Target Indexed(bbcCpuLive& live, uint8_t low, uint8_t high, uint8_t index, bool alwaysFixes) {
  const unsigned sum = low + index;
  const bool crossed = sum > 0xFF;
  if (alwaysFixes || crossed) {
    bbcBus::DummyRead(live, uint16_t((high << 8) | (sum & 0xFF)));
  }
  return {uint16_t((high << 8) + sum), high, crossed};
}

// All cycles of the mode up to the operand access itself. alwaysFixes is
// true for stores and read-modify-write instructions.
template <Mode mode, bool alwaysFixes>
[[gnu::always_inline]] inline Target Locate(bbcCpuLive& live) {
  using namespace bbcBus;
  if constexpr (mode == Mode::Zp) {
    return {Fetch(live), 0, false};
  } else if constexpr (mode == Mode::Zpx || mode == Mode::Zpy) {
    const uint8_t zp = Fetch(live);
    Internal(live);
    return {uint8_t(zp + (mode == Mode::Zpx ? live.x : live.y)), 0, false};
  } else if constexpr (mode == Mode::Abs) {
    const uint16_t base = FetchWord(live);
    return {base, uint8_t(base >> 8), false};
  } else if constexpr (mode == Mode::Abx || mode == Mode::Aby) {
    const uint8_t low = Fetch(live);
    const uint8_t high = Fetch(live);
    return Indexed(live, low, high, mode == Mode::Abx ? live.x : live.y, alwaysFixes);
  } else if constexpr (mode == Mode::Izx) {
    const uint8_t zp = Fetch(live);
    Internal(live);
    const uint8_t pointer = uint8_t(zp + live.x);
    const uint8_t low = ZeroPageRead(live, pointer);
    const uint8_t high = ZeroPageRead(live, uint8_t(pointer + 1));
    return {uint16_t(low | (high << 8)), high, false};
  } else if constexpr (mode == Mode::Izy) {
    const uint8_t zp = Fetch(live);
    const uint8_t low = ZeroPageRead(live, zp);
    const uint8_t high = ZeroPageRead(live, uint8_t(zp + 1));
    return Indexed(live, low, high, live.y, alwaysFixes);
  } else {
    static_assert(mode == Mode::Zp, "this mode has no operand address");
  }
}

template <class Bus, Mode mode>
inline uint8_t Load(bbcCpuLive& live, uint16_t address) {
  if constexpr (IsZeroPage(mode)) {
    return bbcBus::ZeroPageRead(live, uint8_t(address));
  } else {
    return bbcBus::Read<Bus>(live, address);
  }
}

template <class Bus, Mode mode>
inline void Store(bbcCpuLive& live, uint16_t address, uint8_t value) {
  if constexpr (IsZeroPage(mode)) {
    bbcBus::ZeroPageWrite(live, uint8_t(address), value);
  } else {
    bbcBus::Write<Bus>(live, address, value);
  }
}

// The operand of a read instruction, all of its cycles included.
template <class Bus, Mode mode>
inline uint8_t ReadOperand(bbcCpuLive& live) {
  if constexpr (mode == Mode::Imm) {
    return bbcBus::Fetch(live);
  } else {
    return Load<Bus, mode>(live, Locate<mode, false>(live).address);
  }
}

}  // namespace bbcModes
