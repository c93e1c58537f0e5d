// Building tape cells from bits, characters, tones and gaps: the common
// ground of the UEF and CSW readers. The tape stops at its limit as it is
// built: what would pass it is dropped and Full() says so, so a reader can
// refuse a tape the moment it is too long (a UEF chunk of a few bytes can
// ask for gigabytes of cells).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "machine/bbcTape.h"

class zmTapeCells {
 public:
  zmTapeCells(std::vector<uint8_t>& cells, size_t limit) : cells_(cells), limit_(limit) {}

  // Bits last 1200 / baud cells each (four at 300 baud).
  void SetBaud(int baud) { cellsPerBit_ = baud >= 1200 || baud <= 0 ? 1 : (1200 + baud / 2) / baud; }
  void Bit(bool one) { Tone(one ? bbcToneHigh : bbcToneLow, size_t(cellsPerBit_)); }
  // Start bit, data bits (least significant first), parity, stop bits.
  void Character(uint32_t value, int dataBits, char parity, int stopBits) {
    Bit(false);
    int ones = 0;
    for (int i = 0; i < dataBits; ++i) {
      const bool one = (value >> i) & 1;
      ones += one;
      Bit(one);
    }
    if (parity == 'E') Bit(ones & 1);
    if (parity == 'O') Bit(!(ones & 1));
    for (int i = 0; i < stopBits && !full_; ++i) Bit(true);
  }
  void Byte(uint8_t value) { Character(value, 8, 'N', 1); }
  void Tone(uint8_t tone, size_t count) {
    if (full_ || count > limit_ - cells_.size()) {
      full_ = true;
      return;
    }
    // Doubling, but never past the limit: a tape near it holds no spare half.
    const size_t needed = cells_.size() + count;
    if (needed > cells_.capacity()) cells_.reserve(std::min(limit_, std::max(needed, 2 * cells_.capacity())));
    cells_.insert(cells_.end(), count, tone);
  }
  size_t Size() const { return cells_.size(); }
  // Whether something was dropped for passing the limit.
  bool Full() const { return full_; }

 private:
  std::vector<uint8_t>& cells_;
  size_t limit_;
  int cellsPerBit_ = 1;
  bool full_ = false;
};
