// The 6502's arithmetic and logic on register values, with the flags each
// operation sets: binary and decimal ADC/SBC, compares, shifts and the
// undocumented combined operations of the NMOS chip.
//
// Decimal mode follows the NMOS 6502 for every operand, valid BCD or not:
// ADC takes Z from the binary sum and N and V from the sum before its high
// digit is adjusted; SBC sets all four flags exactly as binary SBC does.
#pragma once

#include <cstdint>

#include "machine/bbcState.h"

namespace bbcAlu {

inline uint8_t& P() { return bbcRegs.p; }

inline void SetFlag(uint8_t flag, bool on) { P() = on ? uint8_t(P() | flag) : uint8_t(P() & ~flag); }

inline void SetNZ(uint8_t value) {
  P() = uint8_t((P() & ~(bbcFlagN | bbcFlagZ)) | (value & bbcFlagN) | (value == 0 ? bbcFlagZ : 0));
}

inline void SetNZC(uint8_t value, bool carry) {
  P() = uint8_t((P() & ~(bbcFlagN | bbcFlagZ | bbcFlagC)) | (value & bbcFlagN) | (value == 0 ? bbcFlagZ : 0) |
                (carry ? bbcFlagC : 0));
}

inline unsigned Carry() { return P() & bbcFlagC; }

inline void AdcBinary(uint8_t m) {
  const uint8_t a = bbcRegs.a;
  const unsigned sum = a + m + Carry();
  const uint8_t result = uint8_t(sum);
  SetFlag(bbcFlagV, (~(a ^ m) & (a ^ result) & 0x80) != 0);
  SetNZC(result, sum > 0xFF);
  bbcRegs.a = result;
}

inline void AdcDecimal(uint8_t m) {
  const uint8_t a = bbcRegs.a;
  const unsigned carry = Carry();
  int low = (a & 0x0F) + (m & 0x0F) + int(carry);
  if (low >= 0x0A) low = ((low + 0x06) & 0x0F) + 0x10;
  int sum = (a & 0xF0) + (m & 0xF0) + low;  // the sum before the high digit is adjusted
  const uint8_t binary = uint8_t(a + m + carry);
  uint8_t p = uint8_t(P() & ~(bbcFlagN | bbcFlagV | bbcFlagZ | bbcFlagC));
  p |= uint8_t(sum & 0x80);
  if (~(a ^ m) & (a ^ sum) & 0x80) p |= bbcFlagV;
  if (binary == 0) p |= bbcFlagZ;
  if (sum >= 0xA0) sum += 0x60;
  if (sum >= 0x100) p |= bbcFlagC;
  P() = p;
  bbcRegs.a = uint8_t(sum);
}

inline void SbcBinary(uint8_t m) {
  const uint8_t a = bbcRegs.a;
  const int difference = a - m - int(1 - Carry());
  const uint8_t result = uint8_t(difference);
  SetFlag(bbcFlagV, ((a ^ m) & (a ^ result) & 0x80) != 0);
  SetNZC(result, difference >= 0);
  bbcRegs.a = result;
}

inline void SbcDecimal(uint8_t m) {
  const uint8_t a = bbcRegs.a;
  const int borrow = int(1 - Carry());
  int low = (a & 0x0F) - (m & 0x0F) - borrow;
  if (low < 0) low = ((low - 0x06) & 0x0F) - 0x10;
  int difference = (a & 0xF0) - (m & 0xF0) + low;
  if (difference < 0) difference -= 0x60;
  SbcBinary(m);  // the flags are those of the binary subtraction
  bbcRegs.a = uint8_t(difference);
}

inline void Adc(uint8_t m) {
  if (P() & bbcFlagD) {
    AdcDecimal(m);
  } else {
    AdcBinary(m);
  }
}

inline void Sbc(uint8_t m) {
  if (P() & bbcFlagD) {
    SbcDecimal(m);
  } else {
    SbcBinary(m);
  }
}

inline void Compare(uint8_t reg, uint8_t m) { SetNZC(uint8_t(reg - m), reg >= m); }

inline void Bit(uint8_t m) {
  P() = uint8_t((P() & ~(bbcFlagN | bbcFlagV | bbcFlagZ)) | (m & (bbcFlagN | bbcFlagV)) |
                ((bbcRegs.a & m) == 0 ? bbcFlagZ : 0));
}

inline uint8_t Asl(uint8_t m) {
  const uint8_t result = uint8_t(m << 1);
  SetNZC(result, (m & 0x80) != 0);
  return result;
}

inline uint8_t Lsr(uint8_t m) {
  const uint8_t result = uint8_t(m >> 1);
  SetNZC(result, (m & 0x01) != 0);
  return result;
}

inline uint8_t Rol(uint8_t m) {
  const uint8_t result = uint8_t((m << 1) | Carry());
  SetNZC(result, (m & 0x80) != 0);
  return result;
}

inline uint8_t Ror(uint8_t m) {
  const uint8_t result = uint8_t((m >> 1) | (Carry() << 7));
  SetNZC(result, (m & 0x01) != 0);
  return result;
}

// ARR*: AND, then rotate right through the old carry, with flags from the
// adder's view of the result; in decimal mode the NMOS chip also adjusts
// each digit of the rotated value.
inline void Arr(uint8_t m) {
  const uint8_t t = uint8_t(bbcRegs.a & m);
  const unsigned oldCarry = Carry();
  uint8_t result = uint8_t((t >> 1) | (oldCarry << 7));
  uint8_t p = uint8_t(P() & ~(bbcFlagN | bbcFlagV | bbcFlagZ | bbcFlagC));
  if (oldCarry) p |= bbcFlagN;
  if (result == 0) p |= bbcFlagZ;
  if (!(P() & bbcFlagD)) {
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
  P() = p;
  bbcRegs.a = result;
}

}  // namespace bbcAlu
