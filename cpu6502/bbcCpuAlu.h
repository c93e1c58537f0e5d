// The 6502's arithmetic and logic on register values, with the flags each
// operation sets: binary and decimal ADC/SBC, compares, shifts and the
// undocumented combined operations of the NMOS chip, on the registers of the
// caller's bbcCpuLive.
//
// Decimal mode follows the NMOS 6502 for every operand, valid BCD or not:
// ADC takes Z from the binary sum and N and V from the sum before its high
// digit is adjusted; SBC sets all four flags exactly as binary SBC does.
#pragma once

#include <cstdint>

#include "cpu6502/bbcCpuLive.h"
#include "machine/bbcState.h"

namespace bbcAlu {

inline void SetFlag(bbcCpuLive& r, uint8_t flag, bool on) { r.p = on ? uint8_t(r.p | flag) : uint8_t(r.p & ~flag); }

inline void SetNZ(bbcCpuLive& r, uint8_t value) {
  r.p = uint8_t((r.p & ~(bbcFlagN | bbcFlagZ)) | (value & bbcFlagN) | (value == 0 ? bbcFlagZ : 0));
}

inline void SetNZC(bbcCpuLive& r, uint8_t value, bool carry) {
  r.p = uint8_t((r.p & ~(bbcFlagN | bbcFlagZ | bbcFlagC)) | (value & bbcFlagN) | (value == 0 ? bbcFlagZ : 0) |
                (carry ? bbcFlagC : 0));
}

inline unsigned Carry(bbcCpuLive& r) { return r.p & bbcFlagC; }

inline void AdcBinary(bbcCpuLive& r, uint8_t m) {
  const uint8_t a = r.a;
  const unsigned sum = a + m + Carry(r);
  const uint8_t result = uint8_t(sum);
  SetFlag(r, bbcFlagV, (~(a ^ m) & (a ^ result) & 0x80) != 0);
  SetNZC(r, result, sum > 0xFF);
  r.a = result;
}

inline void AdcDecimal(bbcCpuLive& r, uint8_t m) {
  const uint8_t a = r.a;
  const unsigned carry = Carry(r);
  int low = (a & 0x0F) + (m & 0x0F) + int(carry);
  if (low >= 0x0A) low = ((low + 0x06) & 0x0F) + 0x10;
  int sum = (a & 0xF0) + (m & 0xF0) + low;  // the sum before the high digit is adjusted
  const uint8_t binary = uint8_t(a + m + carry);
  uint8_t p = uint8_t(r.p & ~(bbcFlagN | bbcFlagV | bbcFlagZ | bbcFlagC));
  p |= uint8_t(sum & 0x80);
  if (~(a ^ m) & (a ^ sum) & 0x80) p |= bbcFlagV;
  if (binary == 0) p |= bbcFlagZ;
  if (sum >= 0xA0) sum += 0x60;
  if (sum >= 0x100) p |= bbcFlagC;
  r.p = p;
  r.a = uint8_t(sum);
}

inline void SbcBinary(bbcCpuLive& r, uint8_t m) {
  const uint8_t a = r.a;
  const int difference = a - m - int(1 - Carry(r));
  const uint8_t result = uint8_t(difference);
  SetFlag(r, bbcFlagV, ((a ^ m) & (a ^ result) & 0x80) != 0);
  SetNZC(r, result, difference >= 0);
  r.a = result;
}

inline void SbcDecimal(bbcCpuLive& r, uint8_t m) {
  const uint8_t a = r.a;
  const int borrow = int(1 - Carry(r));
  int low = (a & 0x0F) - (m & 0x0F) - borrow;
  if (low < 0) low = ((low - 0x06) & 0x0F) - 0x10;
  int difference = (a & 0xF0) - (m & 0xF0) + low;
  if (difference < 0) difference -= 0x60;
  SbcBinary(r, m);  // the flags are those of the binary subtraction
  r.a = uint8_t(difference);
}

inline void Adc(bbcCpuLive& r, uint8_t m) {
  if (r.p & bbcFlagD) {
    AdcDecimal(r, m);
  } else {
    AdcBinary(r, m);
  }
}

inline void Sbc(bbcCpuLive& r, uint8_t m) {
  if (r.p & bbcFlagD) {
    SbcDecimal(r, m);
  } else {
    SbcBinary(r, m);
  }
}

inline void Compare(bbcCpuLive& r, uint8_t reg, uint8_t m) { SetNZC(r, uint8_t(reg - m), reg >= m); }

inline void Bit(bbcCpuLive& r, uint8_t m) {
  r.p = uint8_t((r.p & ~(bbcFlagN | bbcFlagV | bbcFlagZ)) | (m & (bbcFlagN | bbcFlagV)) |
                ((r.a & m) == 0 ? bbcFlagZ : 0));
}

inline uint8_t Asl(bbcCpuLive& r, uint8_t m) {
  const uint8_t result = uint8_t(m << 1);
  SetNZC(r, result, (m & 0x80) != 0);
  return result;
}

inline uint8_t Lsr(bbcCpuLive& r, uint8_t m) {
  const uint8_t result = uint8_t(m >> 1);
  SetNZC(r, result, (m & 0x01) != 0);
  return result;
}

inline uint8_t Rol(bbcCpuLive& r, uint8_t m) {
  const uint8_t result = uint8_t((m << 1) | Carry(r));
  SetNZC(r, result, (m & 0x80) != 0);
  return result;
}

inline uint8_t Ror(bbcCpuLive& r, uint8_t m) {
  const uint8_t result = uint8_t((m >> 1) | (Carry(r) << 7));
  SetNZC(r, result, (m & 0x01) != 0);
  return result;
}

// ARR*: AND, then rotate right through the old carry, with flags from the
// adder's view of the result; in decimal mode the NMOS chip also adjusts
// each digit of the rotated value.
inline void Arr(bbcCpuLive& r, uint8_t m) {
  const uint8_t t = uint8_t(r.a & m);
  const unsigned oldCarry = Carry(r);
  uint8_t result = uint8_t((t >> 1) | (oldCarry << 7));
  uint8_t p = uint8_t(r.p & ~(bbcFlagN | bbcFlagV | bbcFlagZ | bbcFlagC));
  if (oldCarry) p |= bbcFlagN;
  if (result == 0) p |= bbcFlagZ;
  if (!(r.p & bbcFlagD)) {
    if (result & 0x40) p |= bbcFlagC;
    if (((result >> 6) ^ (result >> 5)) & 1) p |= bbcFlagV;
  } else {
    if ((t ^ result) & 0x40) p |= bbcFlagV;
    if ((t & 0x0F) + (t & 0x01) > 0x05) result = uint8_t((result & 0xF0) | ((result + 0x06) & 0x0F));
    if ((t & 0xF0) + (t & 0x10) > 0x50) {
      result = uint8_t(result + 0x60);
      p |= bbcFlagC;
    }
  }
  r.p = p;
  r.a = result;
}

}  // namespace bbcAlu
