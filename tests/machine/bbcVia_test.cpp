// The 6522 VIA core driven through its registers with the cycle count set by
// hand: timer counts and run-outs, interrupt flags and output, the run
// target, control inputs and port registers.
#include "machine/bbcVia.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "machine/bbcState.h"

namespace {

enum Reg : uint16_t {
  ORB = 0, ORA = 1, DDRB = 2, DDRA = 3, T1CL = 4, T1CH = 5, T1LL = 6, T1LH = 7,
  T2CL = 8, T2CH = 9, SR = 10, ACR = 11, PCR = 12, IFR = 13, IER = 14, ORA_NH = 15,
};

// A VIA on IRQ bit 1 that counts the port operations the core calls.
class ProbeVia final : public bbcVia {
 public:
  ProbeVia() : bbcVia(bbcIrqUsrVia, "Probe") {}
  int portAChanges = 0, portBChanges = 0;
  uint8_t paDrivenIn = 0x00;  // what the outside world puts on port A
  void DrivePortA(uint8_t value) { paDrivenIn = value; }

 protected:
  void PortAOutputChanged() override { ++portAChanges; }
  void PortBOutputChanged() override { ++portBChanges; }
  void RefreshPortAInput() override { pa_ = paDrivenIn; }
};

constexpr int32_t farAhead = 1000000;

class ViaTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(1000); }

  void Start(int32_t cycle) {
    bbcCycles = cycle;
    bbcRunTarget = cycle + farAhead;
    bbcIrq = 0;
    bbcRegs.p = 0;  // I clear: timers may stop the CPU
    via.Reset();
    via.portAChanges = via.portBChanges = 0;
  }
  uint8_t ReadAt(int32_t cycle, Reg reg) {
    bbcCycles = cycle;
    return via.Read(0xFE60 + reg);
  }
  void WriteAt(int32_t cycle, Reg reg, uint8_t value) {
    bbcCycles = cycle;
    via.Write(0xFE60 + reg, value);
  }
  void UpdateAt(int32_t cycle) {
    bbcCycles = cycle;
    via.Update();
  }
  bool IrqLine() const { return (bbcIrq & bbcIrqUsrVia) != 0; }

  ProbeVia via;
};

// Latch L reads L + 1 at once and one less every two CPU cycles; the value
// read at t + k is (2L + 2 - k) / 2 down to 0, then &FFFF.
TEST_F(ViaTest, T1CountsDownFromLatchPlusOne) {
  for (int32_t t : {1000, 0x7FFFFFF0}) {  // also across the wrap of the cycle count
    Start(t);
    WriteAt(t, T1CL, 0x10);
    WriteAt(t, T1CH, 0x00);
    for (int32_t k = 0; k <= 36; ++k) {
      const uint16_t expected = k <= 34 ? uint16_t((34 - k) / 2) : 0xFFFF;
      const uint8_t high = ReadAt(t + k, T1CH);
      const uint8_t low = ReadAt(t + k, T1CL);
      EXPECT_EQ(low, expected & 0xFF) << "t " << t << " k " << k;
      EXPECT_EQ(high, expected >> 8) << "t " << t << " k " << k;
    }
  }
  EXPECT_EQ(bbcIrq, 0u);  // never enabled
}

// After a one-shot run-out the counter goes on from &10000 VIA clocks, so
// it reads the low 16 bits, 0, for two cycles before &FFFF.
TEST_F(ViaTest, OneShotT1CountsOnAfterItsRunOut) {
  WriteAt(1000, T1CL, 0x10);
  WriteAt(1000, T1CH, 0x00);
  const uint16_t expected[] = {0x0000, 0x0000, 0xFFFF, 0xFFFF, 0xFFFE};
  for (int32_t k = 37; k <= 41; ++k) {
    const uint8_t high = ReadAt(1000 + k, T1CH);
    EXPECT_EQ((high << 8) | ReadAt(1000 + k, T1CL), expected[k - 37]) << k;
  }
}

TEST_F(ViaTest, T1FlagRisesAtTheFirstUpdatePastMinusFour) {
  WriteAt(1000, T1CL, 0x10);
  WriteAt(1000, T1CH, 0x00);
  EXPECT_EQ(ReadAt(1036, IFR), 0x00);
  EXPECT_EQ(ReadAt(1037, IFR), 0x40);  // 2L + 5 cycles after the write
  // Flags are seen whatever the enables; the IRQ line and IFR bit 7 need IER.
  EXPECT_FALSE(IrqLine());
}

// The VIA stops the CPU at the run-out cycle and reports the line with that
// cycle, however late the update that finds it.
TEST_F(ViaTest, EnabledT1PullsTheRunTargetToItsRunOut) {
  WriteAt(1000, IER, 0xC0);
  WriteAt(1000, T1CL, 0x10);
  WriteAt(1000, T1CH, 0x00);
  EXPECT_EQ(bbcRunTarget, 1000 + 37);

  bbcRunTarget = 1036 + farAhead;
  UpdateAt(1036);
  EXPECT_EQ(bbcRunTarget, 1037);
  EXPECT_FALSE(IrqLine());
  bbcRunTarget = 1037 + farAhead;
  UpdateAt(1037);
  EXPECT_TRUE(IrqLine());
  EXPECT_EQ(bbcIrqSince, 1037);
  EXPECT_EQ(bbcRunTarget, 1037);  // the CPU decides after the current instruction
  EXPECT_EQ(ReadAt(1037, IFR), 0xC0);

  // One-shot and fired: no further event, the run target stays where the loop puts it.
  bbcRunTarget = 1040 + farAhead;
  UpdateAt(1040);
  EXPECT_EQ(bbcRunTarget, 1040 + farAhead);

  Start(1000);
  WriteAt(1000, IER, 0xC0);
  WriteAt(1000, T1CL, 0x10);
  WriteAt(1000, T1CH, 0x00);
  UpdateAt(1043);  // found six cycles late
  EXPECT_TRUE(IrqLine());
  EXPECT_EQ(bbcIrqSince, 1037);
}

// A CLI goes on running without a device sync, so the flag must be up by
// then: the masked CPU is stopped at the run-out too, and the level held.
TEST_F(ViaTest, MaskedCpuIsStoppedAtTheRunOutAndSeesTheFlag) {
  bbcRegs.p = bbcFlagI;
  WriteAt(1000, IER, 0xC0);
  WriteAt(1000, T1CL, 0x10);
  WriteAt(1000, T1CH, 0x00);
  EXPECT_EQ(bbcRunTarget, 1000 + 37);
  bbcRunTarget = 1037 + farAhead;
  UpdateAt(1037);
  EXPECT_TRUE(IrqLine());  // the level is held for when I is cleared
  EXPECT_EQ(bbcIrqSince, 1037);
  EXPECT_EQ(bbcRunTarget, 1037 + farAhead);  // a masked CPU is not stopped for the line itself
  EXPECT_EQ(ReadAt(1040, IFR), 0xC0);
}

TEST_F(ViaTest, RunTargetIsOnlyEverLowered) {
  bbcRunTarget = 1010;
  WriteAt(1000, IER, 0xC0);
  WriteAt(1000, T1CL, 0x10);
  WriteAt(1000, T1CH, 0x00);
  EXPECT_EQ(bbcRunTarget, 1010);
}

TEST_F(ViaTest, ReadingT1LowClearsTheFlagAndTheIrq) {
  WriteAt(1000, IER, 0xC0);
  WriteAt(1000, T1CL, 0x10);
  WriteAt(1000, T1CH, 0x00);
  UpdateAt(1040);
  ASSERT_TRUE(IrqLine());
  bbcIrq |= bbcIrqSysVia;  // the other VIA's level is not this VIA's business
  ReadAt(1041, T1CL);
  EXPECT_FALSE(IrqLine());
  EXPECT_TRUE(bbcIrq & bbcIrqSysVia);
  EXPECT_EQ(ReadAt(1041, IFR), 0x00);
  // T1C-H reads and T1L reads clear nothing.
  WriteAt(1042, T1CH, 0x00);
  UpdateAt(1100);
  ReadAt(1100, T1CH);
  ReadAt(1100, T1LL);
  EXPECT_TRUE(IrqLine());
}

// Free run: a flag every 2L + 4 cycles, PB7 toggling at each run-out with a
// port B call.
TEST_F(ViaTest, FreeRunT1PeriodAndPb7) {
  constexpr int L = 0x20;
  WriteAt(1000, ACR, 0xC0);
  WriteAt(1000, T1CL, L);
  WriteAt(1000, T1CH, 0x00);
  const uint8_t pb7AtStart = via.PortB() & 0x80;
  std::vector<int32_t> runOuts;
  for (int32_t c = 1000; c <= 1000 + 5 * (2 * L + 4) + 10; ++c) {
    UpdateAt(c);
    if (ReadAt(c, IFR) & 0x40) {
      runOuts.push_back(c - 1000);
      WriteAt(c, IFR, 0x40);
    }
  }
  ASSERT_EQ(runOuts.size(), 5u);
  for (size_t i = 0; i < runOuts.size(); ++i) EXPECT_EQ(runOuts[i], 2 * L + 5 + int32_t(i) * (2 * L + 4)) << i;
  EXPECT_EQ(via.portBChanges, 5);
  EXPECT_EQ(via.PortB() & 0x80, pb7AtStart ^ 0x80);  // odd number of toggles
}

TEST_F(ViaTest, FreeRunWithoutPb7LeavesPortBAlone) {
  WriteAt(1000, ACR, 0x40);
  WriteAt(1000, T1CL, 0x08);
  WriteAt(1000, T1CH, 0x00);
  for (int32_t c = 1000; c < 1200; ++c) UpdateAt(c);
  EXPECT_EQ(via.portBChanges, 0);
  EXPECT_EQ(via.PortB(), 0xFF);
  EXPECT_EQ(ReadAt(1200, IFR), 0x40);
}

// Bringing the VIA up to date in one long step gives the same counter as
// stepping it cycle by cycle.
TEST_F(ViaTest, LongUpdateReloadsLikeManyShortOnes) {
  struct Case { uint8_t acr, latchLow, latchHigh; };
  for (const Case& c : {Case{0x40, 0x00, 0x00}, Case{0x40, 0x37, 0x01}, Case{0x00, 0x05, 0x00}}) {
    std::vector<uint8_t> stepped;
    for (bool step : {true, false}) {
      Start(1000);
      WriteAt(1000, ACR, c.acr);
      WriteAt(1000, T1CL, c.latchLow);
      WriteAt(1000, T1CH, c.latchHigh);
      WriteAt(1000, T2CL, 0x03);
      WriteAt(1000, T2CH, 0x00);
      for (int32_t end : {1000 + 9999, 1000 + 300001, 1000 + 300002}) {
        if (step) {
          for (int32_t cyc = 1001; cyc <= end; ++cyc) UpdateAt(cyc);
        }
        const uint8_t t1 = ReadAt(end, T1CH), t1Low = ReadAt(end, T1CL);
        const uint8_t t2 = ReadAt(end, T2CH), t2Low = ReadAt(end, T2CL);
        if (step) {
          stepped.insert(stepped.end(), {t1, t1Low, t2, t2Low});
        } else {
          const std::vector<uint8_t> once(stepped.begin(), stepped.begin() + 4);
          EXPECT_EQ((std::vector<uint8_t>{t1, t1Low, t2, t2Low}), once) << "acr " << int(c.acr) << " end " << end;
          stepped.erase(stepped.begin(), stepped.begin() + 4);
        }
      }
    }
  }
}

// One-shot: one flag per T1C-H write; PB7 low from the write, high at each run-out.
TEST_F(ViaTest, OneShotT1FlagsOnceAndDrivesPb7) {
  WriteAt(1000, ACR, 0x80);
  WriteAt(1000, T1CL, 0x04);
  WriteAt(1000, T1CH, 0x00);
  EXPECT_EQ(via.PortB() & 0x80, 0);
  EXPECT_EQ(via.portBChanges, 0);  // the write drives PB7 low without a port call
  UpdateAt(1000 + 12);
  EXPECT_EQ(ReadAt(1000 + 12, IFR) & 0x40, 0x00);
  UpdateAt(1000 + 13);  // 2L + 5
  EXPECT_EQ(ReadAt(1000 + 13, IFR) & 0x40, 0x40);
  EXPECT_EQ(via.PortB() & 0x80, 0x80);
  EXPECT_EQ(via.portBChanges, 1);
  WriteAt(1000 + 13, IFR, 0x7F);

  // It counts on from &FFFF and runs out every &20004 cycles without a flag.
  const int32_t next = 1000 + 13 + 0x20004;
  UpdateAt(next - 1);
  EXPECT_EQ(via.portBChanges, 1);
  UpdateAt(next);
  EXPECT_EQ(via.portBChanges, 2);
  EXPECT_EQ(ReadAt(next, IFR) & 0x40, 0x00);  // (T2, running since the reset, has flagged meanwhile)

  // A new T1C-H write arms it again.
  WriteAt(next, T1CH, 0x00);
  UpdateAt(next + 13);
  EXPECT_EQ(ReadAt(next + 13, IFR) & 0x40, 0x40);
}

TEST_F(ViaTest, OneShotFiredT1IsNoLongerAnEvent) {
  WriteAt(1000, IER, 0xC0);
  WriteAt(1000, T1CL, 0x04);
  WriteAt(1000, T1CH, 0x00);
  UpdateAt(1013);
  WriteAt(1013, IFR, 0x40);
  bbcRunTarget = 1014 + farAhead;
  UpdateAt(1014);
  EXPECT_EQ(bbcRunTarget, 1014 + farAhead);
  // Free run keeps it an event.
  WriteAt(1014, ACR, 0x40);
  EXPECT_LT(bbcRunTarget - (1014 + farAhead), 0);
}

// T2: (counter + 2) / 2 with no special case, one flag per T2C-H write, then
// it rolls over and counts on.
TEST_F(ViaTest, T2OneShot) {
  WriteAt(1000, T2CL, 0x08);
  WriteAt(1000, T2CH, 0x00);
  EXPECT_EQ(ReadAt(1000, T2CL), 0x09);
  EXPECT_EQ(ReadAt(1002, T2CL), 0x08);
  EXPECT_EQ(ReadAt(1016, T2CL), 0x01);
  EXPECT_EQ(ReadAt(1017, T2CL), 0x00);
  EXPECT_EQ(ReadAt(1018, T2CL), 0x00);  // counter -2
  EXPECT_EQ(ReadAt(1019, T2CL), 0x00);  // counter -3 rounds toward zero
  EXPECT_EQ(ReadAt(1020, T2CL), 0xFF);  // counter -4
  EXPECT_EQ(ReadAt(1020, IFR), 0x00);
  EXPECT_EQ(ReadAt(1021, IFR), 0x20);  // 2N + 5; not enabled, so bit 7 stays clear
  EXPECT_EQ(ReadAt(1021, T2CH), 0xFF);
  EXPECT_EQ(ReadAt(1021, T2CL), 0xFE);  // reading T2C-L clears the flag
  EXPECT_EQ(ReadAt(1021, IFR), 0x00);
  // The roll-over does not flag again.
  UpdateAt(1021 + 0x20010);
  EXPECT_EQ(ReadAt(1021 + 0x20010, IFR) & 0x20, 0x00);
}

TEST_F(ViaTest, T2InterruptsTheCpu) {
  WriteAt(1000, IER, 0xA0);
  WriteAt(1000, T2CL, 0x00);
  WriteAt(1000, T2CH, 0x01);  // 256
  EXPECT_EQ(bbcRunTarget, 1000 + 512 + 5);
  bbcRunTarget = 1516 + farAhead;
  UpdateAt(1000 + 516);
  EXPECT_FALSE(IrqLine());
  UpdateAt(1000 + 517);
  EXPECT_TRUE(IrqLine());
  EXPECT_EQ(bbcRunTarget, 1000 + 517);
  WriteAt(1000 + 520, T2CH, 0x01);  // a T2C-H write clears the flag and rearms
  EXPECT_FALSE(IrqLine());
  EXPECT_EQ(ReadAt(1000 + 520, IFR), 0x00);
}

TEST_F(ViaTest, T2StandsStillWhileCountingPulses) {
  WriteAt(1000, ACR, 0x20);
  WriteAt(1000, IER, 0xA0);
  WriteAt(1000, T2CL, 0x10);
  WriteAt(1000, T2CH, 0x00);
  EXPECT_EQ(bbcRunTarget, 1000 + farAhead);  // no event
  EXPECT_EQ(ReadAt(5000, T2CL), 0x11);
  EXPECT_EQ(ReadAt(5000, IFR), 0x00);
}

TEST_F(ViaTest, NextEventIsTheEarlierTimer) {
  WriteAt(1000, IER, 0xE0);
  WriteAt(1000, T2CL, 0x40);
  WriteAt(1000, T2CH, 0x00);  // counter 128
  EXPECT_EQ(bbcRunTarget, 1000 + 133);
  WriteAt(1000, T1CL, 0x10);
  WriteAt(1000, T1CH, 0x00);  // counter 32
  EXPECT_EQ(bbcRunTarget, 1000 + 37);
}

TEST_F(ViaTest, InterruptFlagAndEnableRegisters) {
  EXPECT_EQ(ReadAt(1000, IER), 0x80);
  WriteAt(1000, IER, 0xC0);
  EXPECT_EQ(ReadAt(1000, IER), 0xC0);
  WriteAt(1000, IER, 0x82);
  EXPECT_EQ(ReadAt(1000, IER), 0xC2);
  WriteAt(1000, IER, 0x40);
  EXPECT_EQ(ReadAt(1000, IER), 0x82);

  // A disabled flag shows in IFR but neither in bit 7 nor on the IRQ line.
  WriteAt(1000, PCR, 0x01);
  via.SetCA1(1);
  WriteAt(1000, T1CL, 0x00);
  WriteAt(1000, T1CH, 0x00);
  UpdateAt(1010);
  EXPECT_EQ(ReadAt(1010, IFR), 0xC2);
  EXPECT_TRUE(IrqLine());  // CA1 is enabled
  WriteAt(1010, IFR, 0x02);
  EXPECT_EQ(ReadAt(1010, IFR), 0x40);
  EXPECT_FALSE(IrqLine());
  // Enabling a flag that is already set raises the line in that bus cycle.
  bbcRunTarget = 1010 + farAhead;
  WriteAt(1012, IER, 0xC0);
  EXPECT_TRUE(IrqLine());
  EXPECT_EQ(ReadAt(1012, IFR), 0xC0);
  EXPECT_EQ(bbcIrqSince, 1012);
  EXPECT_EQ(bbcRunTarget, 1012);
  WriteAt(1010, IFR, 0x7F);  // clears everything, bit 7 with it
  EXPECT_EQ(ReadAt(1010, IFR), 0x00);
  EXPECT_FALSE(IrqLine());
  WriteAt(1010, IFR, 0xFF);  // writing 1s never sets a flag
  EXPECT_EQ(ReadAt(1010, IFR), 0x00);
}

// IFR bit 7 is the IRQ line: set exactly when a flag is set whose IER bit is
// set too. The flags are raised through CA1 (bit 1) and the timers (bits 5
// and 6), found run out; the keyboard case is OS 1.20's with a key held.
TEST_F(ViaTest, IfrBit7FollowsTheEnabledFlagsOnly) {
  struct Case {
    uint8_t flags;  // from CA1 (&02), T2 (&20), T1 (&40)
    uint8_t ier;
    uint8_t ifr;
  };
  const Case cases[] = {
      {0x00, 0x7F, 0x00}, {0x02, 0x00, 0x02}, {0x02, 0x02, 0x82}, {0x02, 0x40, 0x02},
      {0x42, 0x40, 0xC2}, {0x60, 0x20, 0xE0}, {0x60, 0x1D, 0x60}, {0x62, 0x72, 0xE2},
      {0x40, 0x3F, 0x40}, {0x02, 0x72, 0x82},  // CA1 with IER &F2
  };
  for (const Case& c : cases) {
    Start(1000);
    WriteAt(1000, PCR, 0x01);  // CA1 active on a rising edge
    WriteAt(1000, IER, uint8_t(0x80 | c.ier));
    if (c.flags & 0x40) {
      WriteAt(1000, T1CL, 0x00);
      WriteAt(1000, T1CH, 0x00);
    }
    if (c.flags & 0x20) {
      WriteAt(1000, T2CL, 0x00);
      WriteAt(1000, T2CH, 0x00);
    }
    if (c.flags & 0x02) via.SetCA1(1);
    UpdateAt(1010);
    EXPECT_EQ(ReadAt(1010, IFR), c.ifr) << int(c.flags) << " " << int(c.ier);
    EXPECT_EQ(IrqLine(), (c.ifr & 0x80) != 0) << int(c.flags) << " " << int(c.ier);
  }
}

TEST_F(ViaTest, ResetState) {
  WriteAt(1000, T1CL, 0x12);
  WriteAt(1000, T1LH, 0x34);
  WriteAt(1000, IER, 0xFF);
  WriteAt(1000, DDRA, 0xFF);
  WriteAt(1000, ORA, 0x00);
  bbcIrq = bbcIrqUsrVia;
  bbcCycles = 2000;
  via.Reset();
  EXPECT_EQ(bbcIrq, bbcIrqUsrVia);  // the hard reset clears the word, not the VIA
  EXPECT_EQ(via.portAChanges, 1);   // only the ORA write; reset calls no port operation
  EXPECT_EQ(ReadAt(2000, T1LL), 0xFA);
  EXPECT_EQ(ReadAt(2000, T1LH), 0xCA);
  EXPECT_EQ(ReadAt(2000, IER), 0x80);
  EXPECT_EQ(ReadAt(2000, IFR), 0x00);
  EXPECT_EQ(ReadAt(2000, DDRA), 0x00);
  EXPECT_EQ(ReadAt(2000, DDRB), 0x00);
  EXPECT_EQ(ReadAt(2000, ACR), 0x00);
  EXPECT_EQ(ReadAt(2000, PCR), 0x00);
  EXPECT_EQ(ReadAt(2000, SR), 0xFF);
  EXPECT_EQ(via.PortA(), 0xFF);
  EXPECT_EQ(via.PortB(), 0xFF);
  // Counters start at &FFFF CPU cycles, counted from the reset.
  EXPECT_EQ(ReadAt(2000, T1CH), 0x80);
  EXPECT_EQ(ReadAt(2000, T2CL), 0x00);
  EXPECT_EQ(ReadAt(2000, T2CH), 0x80);
  EXPECT_EQ(ReadAt(2004, T2CL), 0xFE);
}

TEST_F(ViaTest, CA1LatchesPortAOnTheActiveEdge) {
  WriteAt(1000, PCR, 0x01);  // rising edge
  WriteAt(1000, ACR, 0x01);  // port A latching
  WriteAt(1000, IER, 0x82);
  via.DrivePortA(0x5A);
  via.SetCA1(1);
  EXPECT_EQ(ReadAt(1000, IFR), 0x82);
  EXPECT_TRUE(IrqLine());
  EXPECT_EQ(bbcRunTarget, 1000);
  bbcRunTarget = 1000 + farAhead;
  via.DrivePortA(0x33);
  EXPECT_EQ(ReadAt(1000, ORA_NH), 0x5A);  // the latched value; no flag cleared
  EXPECT_TRUE(IrqLine());
  via.SetCA1(0);  // the inactive edge does nothing
  EXPECT_EQ(ReadAt(1000, ORA), 0x5A);  // the handshake read clears CA1
  EXPECT_FALSE(IrqLine());
  EXPECT_EQ(ReadAt(1000, IFR), 0x00);

  WriteAt(1000, PCR, 0x00);  // falling edge
  via.SetCA1(1);
  EXPECT_EQ(ReadAt(1000, IFR), 0x00);
  via.DrivePortA(0x11);
  via.SetCA1(0);
  EXPECT_EQ(ReadAt(1000, IFR), 0x82);
  WriteAt(1000, ACR, 0x00);
  via.DrivePortA(0x77);
  EXPECT_EQ(ReadAt(1000, ORA_NH), 0x77);  // without latching, the pins
  WriteAt(1000, ORA, 0x00);  // the handshake write clears CA1 too
  EXPECT_EQ(ReadAt(1000, IFR), 0x00);
}

TEST_F(ViaTest, CA2Input) {
  WriteAt(1000, IER, 0x81);
  WriteAt(1000, PCR, 0x0C);  // CA2 an output: inputs ignored
  via.SetCA2(1);
  via.SetCA2(0);
  EXPECT_EQ(ReadAt(1000, IFR), 0x00);
  EXPECT_EQ(bbcIrq, 0u);

  WriteAt(1000, PCR, 0x04);  // rising edge
  via.SetCA2(0);
  EXPECT_EQ(ReadAt(1000, IFR), 0x00);
  via.SetCA2(1);
  EXPECT_EQ(ReadAt(1000, IFR), 0x81);
  EXPECT_TRUE(IrqLine());
  WriteAt(1000, IFR, 0x01);
  EXPECT_FALSE(IrqLine());

  WriteAt(1000, PCR, 0x00);  // falling edge; a handshake ORA write clears it
  via.SetCA2(0);
  EXPECT_EQ(ReadAt(1000, IFR), 0x81);
  WriteAt(1000, ORA, 0x00);
  EXPECT_EQ(ReadAt(1000, IFR), 0x00);
  via.SetCA2(0);
  WriteAt(1000, ORA_NH, 0x00);  // no handshake: the flag stays
  EXPECT_EQ(ReadAt(1000, IFR), 0x81);
}

TEST_F(ViaTest, PortOutputsFollowTheDirectionRegisters) {
  WriteAt(1000, DDRB, 0x0F);  // ACR = 0: direction writes leave the pins alone
  EXPECT_EQ(via.portBChanges, 0);
  EXPECT_EQ(via.PortB(), 0xFF);
  WriteAt(1000, ORB, 0x5A);
  EXPECT_EQ(via.PortB(), 0xFA);  // input bits keep their levels
  EXPECT_EQ(via.portBChanges, 1);
  EXPECT_EQ(ReadAt(1000, ORB), 0xFA);  // ORB on outputs, the pins on inputs

  WriteAt(1000, ACR, 0x02);  // with ACR bit 1 set a DDRB write drives ORB at once
  WriteAt(1000, DDRB, 0xF0);
  EXPECT_EQ(via.PortB(), 0x5A);
  EXPECT_EQ(via.portBChanges, 2);
  EXPECT_EQ(ReadAt(1000, ORB), 0x5F);  // inputs read from the IRB latch (&FF)

  WriteAt(1000, DDRA, 0x7F);
  EXPECT_EQ(via.portAChanges, 0);
  WriteAt(1000, ORA_NH, 0x41);
  EXPECT_EQ(via.PortA(), 0xC1);
  EXPECT_EQ(via.portAChanges, 1);
  WriteAt(1000, ACR, 0x01);
  WriteAt(1000, DDRA, 0xFF);
  EXPECT_EQ(via.PortA(), 0x41);
  EXPECT_EQ(via.portAChanges, 2);
}

TEST_F(ViaTest, StoredOnlyRegistersReadBack) {
  for (Reg reg : {SR, ACR, PCR, DDRA, DDRB}) {
    WriteAt(1000, reg, 0xA5);
    EXPECT_EQ(ReadAt(1000, reg), 0xA5) << reg;
  }
  WriteAt(1000, T1LL, 0x11);
  WriteAt(1000, T1LH, 0x22);
  EXPECT_EQ(ReadAt(1000, T1LL), 0x11);
  EXPECT_EQ(ReadAt(1000, T1LH), 0x22);
  WriteAt(1000, T1CL, 0x33);  // T1C-L writes the latch only
  EXPECT_EQ(ReadAt(1000, T1LL), 0x33);
}

// Any sequence of bytes written or read at any time keeps the VIA's outputs
// consistent and never pushes the run target forward.
TEST_F(ViaTest, RandomAccessesKeepTheOutputsConsistent) {
  std::mt19937 rng(6522);
  int32_t cycle = 0x7FFF0000;
  Start(cycle);
  for (int i = 0; i < 200000; ++i) {
    cycle += int32_t(rng() % (i % 1000 == 0 ? 400000 : 40));
    bbcRegs.p = (rng() & 1) ? bbcFlagI : 0;
    const int32_t target = cycle + int32_t(rng() % 5000);
    bbcRunTarget = target;
    const uint16_t reg = rng() & 0x0F;
    bbcCycles = cycle;
    switch (rng() % 5) {
      case 0: ReadAt(cycle, Reg(reg)); break;
      case 1: UpdateAt(cycle); break;
      case 2: via.SetCA1(rng() & 1); via.SetCA2(rng() & 1); break;
      default: WriteAt(cycle, Reg(reg), uint8_t(rng())); break;
    }
    ASSERT_LE(bbcRunTarget - target, 0) << i;
    if (bbcRunTarget != target) {
      ASSERT_GE(bbcRunTarget - cycle, 0) << i;
    }
    bbcCycles = cycle;
    const uint8_t ifr = via.Read(0xFE60 + IFR);
    const uint8_t ier = via.Read(0xFE60 + IER);
    ASSERT_EQ((ifr & 0x80) != 0, (ifr & ier & 0x7F) != 0) << i;
    ASSERT_EQ(IrqLine(), (ifr & ier & 0x7F) != 0) << i;
  }
}

}  // namespace
