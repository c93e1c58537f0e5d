// Decimal mode as the NMOS 6502 does it: ADC and SBC give BCD results and
// carries for every pair of valid BCD operands; ADC takes Z from the binary
// sum and N and V from the sum before the high digit is adjusted; SBC sets
// all four flags as binary SBC does; invalid BCD follows the chip's digit
// adjustment. RRA* and ISB* add and subtract in decimal too.
#include <gtest/gtest.h>

#include "flatMemory.h"

namespace {

using vornTest::Poke;

struct Outcome {
  uint8_t a;
  uint8_t p;
};

class DecimalTest : public ::testing::Test {
 protected:
  void SetUp() override { vornTest::ResetFlatMachine(); }

  // Executes opcode #m (immediate) with A = a, carry c, decimal on or off.
  Outcome Immediate(uint8_t opcode, uint8_t a, uint8_t m, bool carry, bool decimal = true) {
    Poke(0x0200, {opcode, m});
    bbcRegs.pc = 0x0200;
    bbcRegs.a = a;
    bbcRegs.p = uint8_t(0x30 | (carry ? bbcFlagC : 0) | (decimal ? bbcFlagD : 0));
    vornTest::Step(bbcCpuB::instance);
    return {bbcRegs.a, bbcRegs.p};
  }
  Outcome Adc(uint8_t a, uint8_t m, bool c, bool d = true) { return Immediate(0x69, a, m, c, d); }
  Outcome Sbc(uint8_t a, uint8_t m, bool c, bool d = true) { return Immediate(0xE9, a, m, c, d); }
};

int ToBcd(int v) { return ((v / 10) << 4) | (v % 10); }

constexpr uint8_t N = bbcFlagN, V = bbcFlagV, Z = bbcFlagZ, C = bbcFlagC;

TEST_F(DecimalTest, AdcOfValidBcdGivesTheDecimalSumAndCarry) {
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 100; ++y) {
      for (int c = 0; c < 2; ++c) {
        const Outcome r = Adc(uint8_t(ToBcd(x)), uint8_t(ToBcd(y)), c);
        const int sum = x + y + c;
        ASSERT_EQ(r.a, ToBcd(sum % 100)) << x << " + " << y << " + " << c;
        ASSERT_EQ((r.p & C) != 0, sum >= 100) << x << " + " << y << " + " << c;
      }
    }
  }
}

TEST_F(DecimalTest, SbcOfValidBcdGivesTheDecimalDifferenceAndBorrow) {
  for (int x = 0; x < 100; ++x) {
    for (int y = 0; y < 100; ++y) {
      for (int c = 0; c < 2; ++c) {
        const Outcome r = Sbc(uint8_t(ToBcd(x)), uint8_t(ToBcd(y)), c);
        const int difference = x - y - (1 - c);
        ASSERT_EQ(r.a, ToBcd((difference + 100) % 100)) << x << " - " << y << " - " << (1 - c);
        ASSERT_EQ((r.p & C) != 0, difference >= 0) << x << " - " << y;
      }
    }
  }
}

TEST_F(DecimalTest, SbcFlagsAreThoseOfBinarySbcForEveryOperand) {
  for (int a = 0; a < 256; ++a) {
    for (int m = 0; m < 256; ++m) {
      for (int c = 0; c < 2; ++c) {
        const uint8_t decimalFlags = Sbc(uint8_t(a), uint8_t(m), c, true).p & (N | V | Z | C);
        const uint8_t binaryFlags = Sbc(uint8_t(a), uint8_t(m), c, false).p & (N | V | Z | C);
        ASSERT_EQ(decimalFlags, binaryFlags) << a << " - " << m << " c=" << c;
      }
    }
  }
}

TEST_F(DecimalTest, AdcZeroFlagComesFromTheBinarySumForEveryOperand) {
  for (int a = 0; a < 256; ++a) {
    for (int m = 0; m < 256; ++m) {
      for (int c = 0; c < 2; ++c) {
        const bool z = (Adc(uint8_t(a), uint8_t(m), c).p & Z) != 0;
        ASSERT_EQ(z, uint8_t(a + m + c) == 0) << a << " + " << m << " c=" << c;
      }
    }
  }
}

TEST_F(DecimalTest, AdcFlagsOfTheDocumentedCases) {
  struct Case {
    uint8_t a, m;
    bool c;
    uint8_t result, flags;  // flags among N V Z C
  };
  const Case cases[] = {
      {0x09, 0x01, false, 0x10, 0},
      {0x99, 0x01, false, 0x00, N | C},      // binary sum &9A: Z clear; the unadjusted &A0 has N
      {0x50, 0x50, false, 0x00, N | V | C},  // two positives give the unadjusted &A0: V and N
      {0x80, 0x80, false, 0x60, Z | V | C},  // binary sum &100: Z set although A is &60
      {0x79, 0x00, true, 0x80, N | V},       // positive + positive into bit 7
      {0x0F, 0x0F, false, 0x14, 0},          // invalid digits: &0F + &0F adjusts to &14
      {0x0A, 0x00, false, 0x10, 0},
      {0xFF, 0xFF, true, 0x55, N | C},
  };
  for (const Case& k : cases) {
    const Outcome r = Adc(k.a, k.m, k.c);
    EXPECT_EQ(r.a, k.result) << std::hex << int(k.a) << " + " << int(k.m);
    EXPECT_EQ(r.p & (N | V | Z | C), k.flags) << std::hex << int(k.a) << " + " << int(k.m);
  }
}

TEST_F(DecimalTest, SbcOfTheDocumentedCases) {
  struct Case {
    uint8_t a, m;
    bool c;
    uint8_t result, flags;
  };
  const Case cases[] = {
      {0x10, 0x01, true, 0x09, C},
      {0x00, 0x01, true, 0x99, N},
      {0x50, 0x50, true, 0x00, Z | C},
      {0x20, 0x0A, true, 0x10, C},     // invalid digit in M
      {0x0A, 0x00, false, 0x09, C},    // invalid digit in A with a borrow in
  };
  for (const Case& k : cases) {
    const Outcome r = Sbc(k.a, k.m, k.c);
    EXPECT_EQ(r.a, k.result) << std::hex << int(k.a) << " - " << int(k.m);
    EXPECT_EQ(r.p & (N | V | Z | C), k.flags) << std::hex << int(k.a) << " - " << int(k.m);
  }
}

TEST_F(DecimalTest, RraAndIsbUseDecimalArithmeticWhenDIsSet) {
  // RRA &70: M = &02 rotates to &01 (carry out 0), then A = &09 + &01 in BCD.
  Poke(0x0070, {0x02});
  Poke(0x0200, {0x67, 0x70});
  bbcRegs.pc = 0x0200;
  bbcRegs.a = 0x09;
  bbcRegs.p = 0x38;
  vornTest::Step(bbcCpuB::instance);
  EXPECT_EQ(vornTest::flatRam[0x70], 0x01);
  EXPECT_EQ(bbcRegs.a, 0x10);

  // ISB &71: M = &08 becomes &09, then A = &10 - &09 in BCD.
  Poke(0x0071, {0x08});
  Poke(0x0202, {0xE7, 0x71});
  bbcRegs.a = 0x10;
  bbcRegs.p = 0x39;
  vornTest::Step(bbcCpuB::instance);
  EXPECT_EQ(vornTest::flatRam[0x71], 0x09);
  EXPECT_EQ(bbcRegs.a, 0x01);
  EXPECT_NE(bbcRegs.p & C, 0);
}

TEST_F(DecimalTest, DecimalModeLeavesOtherArithmeticBinary) {
  // INC and SBX* never adjust digits.
  Poke(0x0070, {0x09});
  Poke(0x0200, {0xE6, 0x70, 0xA9, 0x10, 0xCB, 0x01});  // INC &70; LDA #&10; SBX* #&01
  bbcRegs.pc = 0x0200;
  bbcRegs.x = 0xFF;
  bbcRegs.p = 0x38;
  for (int i = 0; i < 3; ++i) vornTest::Step(bbcCpuB::instance);
  EXPECT_EQ(vornTest::flatRam[0x70], 0x0A);
  EXPECT_EQ(bbcRegs.x, 0x0F);
}

}  // namespace
