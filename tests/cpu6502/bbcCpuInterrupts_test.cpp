// The run loop and its interrupt rules: masked and unmasked runs, one
// interrupt per Run, NMI before IRQ, instructions that unmask ending the
// masked loop, the interrupt and reset sequences, BRK/RTI/PHP/PLP flag
// handling, the stack wrapping in page &01, HLT and the cycle count wrapping.
// Lines are raised here between runs, as a lazy device reports them; the
// sampling cycle of each instruction is covered by bbcCpuSampling_test.
#include <gtest/gtest.h>

#include "flatMemory.h"

namespace {

using vornTest::flatRam;
using vornTest::Poke;

constexpr uint16_t kCode = 0x0200, kIrqHandler = 0x0400, kNmiHandler = 0x0500, kResetEntry = 0x0600;
constexpr uint8_t NOP = 0xEA, CLI = 0x58, SEI = 0x78, RTI = 0x40, PLP = 0x28, PHP = 0x08, PHA = 0x48;

struct ModelCase {
  const char* name;
  bbcCpu* cpu;
};

class InterruptTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override {
    vornTest::ResetFlatMachine();
    for (int i = 0; i < 0x100; ++i) flatRam[kCode + i] = NOP;
    for (uint16_t h : {kIrqHandler, kNmiHandler, kResetEntry}) {
      for (int i = 0; i < 0x40; ++i) flatRam[h + i] = NOP;
    }
    Poke(0xFFFA, {uint8_t(kNmiHandler), kNmiHandler >> 8, uint8_t(kResetEntry), kResetEntry >> 8,
                  uint8_t(kIrqHandler), kIrqHandler >> 8});
    bbcRegs.pc = kCode;
    bbcRegs.s = 0x01FF;
    bbcCycles = 5000;
    bbcForgetSampling();
  }
  bbcCpu& Cpu() { return *GetParam().cpu; }
  void RunFor(int32_t cycles) {
    bbcRunTarget = bbcCycles + cycles;
    Cpu().Run();
  }
  uint16_t StackedPc() const { return uint16_t(flatRam[0x01FE] | (flatRam[0x01FF] << 8)); }
  uint8_t StackedP() const { return flatRam[0x01FD]; }
};

TEST_P(InterruptTest, RunWithTheTargetReachedExecutesOneInstruction) {
  bbcRegs.p = 0x30;
  bbcRunTarget = bbcCycles - 100;  // long passed
  Cpu().Run();
  EXPECT_EQ(bbcRegs.pc, kCode + 1);
  EXPECT_EQ(bbcCycles, 5002);

  bbcRegs.p = 0x34;  // the same with I set
  Cpu().Run();
  EXPECT_EQ(bbcRegs.pc, kCode + 2);
}

TEST_P(InterruptTest, AnIrqThatRoseBeforeTheLastSampleIsTakenFirst) {
  bbcRegs.p = 0x30;
  bbcRaiseIrq(bbcIrqSysVia, 4990);
  RunFor(1000);
  EXPECT_EQ(bbcRegs.pc, kIrqHandler);
  EXPECT_EQ(bbcCycles, 5000 + 7);
  EXPECT_EQ(StackedPc(), kCode);
}

TEST_P(InterruptTest, AnIrqThatRoseInTheLastCycleIsTakenAfterOneInstruction) {
  bbcRegs.p = 0x30;
  bbcRaiseIrq(bbcIrqSysVia, 4999);
  RunFor(1000);
  EXPECT_EQ(bbcRegs.pc, kIrqHandler);
  EXPECT_EQ(bbcCycles, 5000 + 2 + 7);
  EXPECT_EQ(StackedPc(), kCode + 1);
  EXPECT_EQ(StackedP() & bbcFlagB, 0);  // pushed with B clear
  EXPECT_EQ(bbcRegs.p & bbcFlagB, 0);   // and clear in the register too
  EXPECT_NE(bbcRegs.p & bbcFlagI, 0);
  EXPECT_EQ(bbcRegs.s, 0x01FC);
  EXPECT_EQ(bbcIrq, bbcIrqSysVia);  // a level: the CPU never clears it
}

TEST_P(InterruptTest, UnmaskedRunStopsAsSoonAsAnInterruptIsRaised) {
  // A device raises the IRQ during the run: the loop sees it after the instruction.
  bbcRegs.p = 0x30;
  bbcIo::Register(0xFC00, nullptr, [](uint16_t, uint8_t) { bbcIrq |= bbcIrqUsrVia; });
  Poke(kCode + 4, {0x8D, 0x00, 0xFC});  // STA &FC00 after two NOPs
  RunFor(1000);
  EXPECT_EQ(bbcRegs.pc, kIrqHandler);
  EXPECT_EQ(StackedPc(), kCode + 7);
}

TEST_P(InterruptTest, MaskedRunRunsToTheTargetAndLeavesTheIrqPending) {
  bbcRegs.p = 0x34;
  bbcRaiseIrq(bbcIrqSysVia, 4990);
  RunFor(20);
  EXPECT_EQ(bbcRegs.pc, kCode + 10);
  EXPECT_EQ(bbcCycles, 5020);
  EXPECT_EQ(bbcIrq, bbcIrqSysVia);
  EXPECT_EQ(bbcRegs.s, 0x01FF);
}

// CLI ends the masked loop but not the run: the run goes on unmasked, and
// the pending IRQ comes in after the instruction that follows the CLI.
TEST_P(InterruptTest, CliInAMaskedRunLetsThePendingIrqInOneInstructionLater) {
  bbcRegs.p = 0x34;
  bbcRaiseIrq(bbcIrqSysVia, 4990);
  flatRam[kCode] = CLI;
  RunFor(1000);
  EXPECT_EQ(bbcRegs.pc, kIrqHandler);
  EXPECT_EQ(StackedPc(), kCode + 2);  // CLI sampled I still set
  EXPECT_EQ(bbcCycles, 5000 + 4 + 7);
  EXPECT_EQ(bbcRunTarget, 6000);  // the run was never stopped for it
}

TEST_P(InterruptTest, SeiWithAnIrqPendingTakesItPushingISet) {
  bbcRegs.p = 0x30;
  bbcRaiseIrq(bbcIrqSysVia, 4999);  // missed by the sample before the SEI
  flatRam[kCode] = SEI;
  RunFor(1000);
  EXPECT_EQ(bbcRegs.pc, kIrqHandler);
  EXPECT_EQ(StackedPc(), kCode + 1);
  EXPECT_NE(StackedP() & bbcFlagI, 0);  // the handler's RTI returns with I set
  EXPECT_EQ(bbcCycles, 5002 + 7);
  EXPECT_EQ(bbcRunTarget, 6000);  // SEI never touches the target
}

// PLP and RTI that clear I end the masked loop within the run, so an IRQ
// pending since before them comes in: after one more instruction for PLP
// (it samples the old I), at once for RTI (it samples the new one).
TEST_P(InterruptTest, PlpAndRtiThatUnmaskLetThePendingIrqInWithinTheRun) {
  struct Case {
    const char* name;
    std::initializer_list<uint8_t> stack;  // bytes pulled, from &01FD up
    uint8_t opcode;
    int stackedPc;  // where the IRQ came in; -1 for not at all
    int32_t cycles;
  };
  const Case cases[] = {
      {"PLP clearing I", {0x00}, PLP, kCode + 2, 5000 + 4 + 2 + 7},
      {"PLP keeping I", {0x04}, PLP, -1, 5100},
      {"RTI clearing I", {0x00, 0x10, 0x02}, RTI, kCode + 0x10, 5000 + 6 + 7},
      {"RTI keeping I", {0x04, 0x10, 0x02}, RTI, -1, 5100},
  };
  for (const Case& c : cases) {
    SetUp();
    bbcRegs.s = 0x01FC;
    Poke(0x01FD, c.stack);
    flatRam[kCode] = c.opcode;
    bbcRegs.p = 0x34;
    bbcRaiseIrq(bbcIrqSysVia, 4990);
    bbcRunTarget = 5100;
    Cpu().Run();
    EXPECT_EQ(bbcRunTarget, 5100) << c.name;  // neither ends the run
    EXPECT_EQ(bbcCycles, c.cycles) << c.name;
    if (c.stackedPc >= 0) {
      EXPECT_EQ(bbcRegs.pc, kIrqHandler) << c.name;
      const int pushedPc = flatRam[0x0100 + ((bbcRegs.s + 2) & 0xFF)] | flatRam[0x0100 + ((bbcRegs.s + 3) & 0xFF)] << 8;
      EXPECT_EQ(pushedPc, c.stackedPc) << c.name;
    } else {
      EXPECT_NE(bbcRegs.pc, kIrqHandler) << c.name;
    }
  }
}

TEST_P(InterruptTest, NmiIsTakenBeforeIrqAndClearedWhenTaken) {
  bbcRegs.p = 0x30;
  bbcRaiseIrq(bbcIrqSysVia, 4990);
  bbcRaiseNmi(4990);
  RunFor(1000);
  EXPECT_EQ(bbcRegs.pc, kNmiHandler);
  EXPECT_EQ(bbcIrq, bbcIrqSysVia);

  // The NMI handler returns; RTI restores I in time for its own sample, so
  // the IRQ is taken right after it.
  flatRam[kNmiHandler] = RTI;
  RunFor(1000);
  EXPECT_EQ(bbcRegs.pc, kIrqHandler);
  EXPECT_EQ(StackedPc(), kCode);
}

TEST_P(InterruptTest, NmiRaisedInsideTheNmiHandlerIsTakenAfterTheNextInstruction) {
  bbcRegs.p = 0x30;
  bbcRaiseNmi(4990);
  RunFor(1000);
  ASSERT_EQ(bbcRegs.pc, kNmiHandler);
  bbcRaiseNmi(bbcCycles - 3);  // during the entry's last cycles: the handler's first instruction runs
  Cpu().Run();
  EXPECT_EQ(bbcRegs.pc, kNmiHandler);
  EXPECT_EQ(bbcRegs.s, 0x01F9);  // two entries on the stack
  EXPECT_EQ(uint16_t(flatRam[0x01FB] | (flatRam[0x01FC] << 8)), kNmiHandler + 1);
  EXPECT_EQ(bbcIrq, 0u);
}

TEST_P(InterruptTest, NmiRaisedInAMaskedRunStopsItAfterOneInstruction) {
  bbcRegs.p = 0x34;
  bbcRunTarget = 9000;
  bbcRaiseNmi(4999);
  EXPECT_EQ(bbcRunTarget, 5000);
  Cpu().Run();
  EXPECT_EQ(bbcRegs.pc, kNmiHandler);
  EXPECT_EQ(StackedPc(), kCode + 1);
}

TEST_P(InterruptTest, ResetPushesThreeBytesWrappingInPageOne) {
  bbcRegs.s = 0x0100;
  bbcRegs.pc = 0x1234;
  bbcRegs.p = 0x3B;
  bbcRegs.a = 0x11;
  bbcRegs.x = 0x22;
  bbcRegs.y = 0x33;
  bbcIrq = bbcIrqSysVia;
  Cpu().Reset();
  EXPECT_EQ(flatRam[0x0100], 0x12);
  EXPECT_EQ(flatRam[0x01FF], 0x34);
  EXPECT_EQ(flatRam[0x01FE], 0x3B);  // P pushed unchanged
  EXPECT_EQ(bbcRegs.s, 0x01FD);
  EXPECT_EQ(bbcRegs.pc, kResetEntry);
  EXPECT_EQ(bbcRegs.p, 0x3F);
  EXPECT_EQ(bbcCycles, 5007);
  EXPECT_EQ(bbcIrq, bbcIrqSysVia);  // untouched
  EXPECT_EQ(bbcRegs.a, 0x11);
  EXPECT_EQ(bbcRegs.x, 0x22);
  EXPECT_EQ(bbcRegs.y, 0x33);
}

TEST_P(InterruptTest, ResetRegistersSetsThePowerOnValues) {
  bbcRegs = bbcRegisters{1, 2, 3, 0xFF, 0x1234, 0x0110};
  const int32_t cycles = bbcCycles;
  Cpu().ResetRegisters();
  EXPECT_EQ(bbcRegs.a, 0);
  EXPECT_EQ(bbcRegs.x, 0);
  EXPECT_EQ(bbcRegs.y, 0);
  EXPECT_EQ(bbcRegs.p, 0x30);
  EXPECT_EQ(bbcRegs.pc, 0x0000);
  EXPECT_EQ(bbcRegs.s, 0x01FF);
  EXPECT_EQ(bbcCycles, cycles);
}

TEST_P(InterruptTest, PushAtTheBottomOfTheStackWrapsToTheTop) {
  bbcRegs.s = 0x0100;
  bbcRegs.a = 0x5C;
  flatRam[kCode] = PHA;
  vornTest::Step(Cpu());
  EXPECT_EQ(flatRam[0x0100], 0x5C);
  EXPECT_EQ(bbcRegs.s, 0x01FF);
}

TEST_P(InterruptTest, BrkPushesTheAddressPastItsPaddingByteAndRtiReturnsThere) {
  Poke(0x1000, {0x00, 0xFF});
  Poke(kIrqHandler, {RTI});
  bbcRegs.pc = 0x1000;
  bbcRegs.p = 0x20;
  EXPECT_EQ(vornTest::Step(Cpu()), 7);
  EXPECT_EQ(bbcRegs.pc, kIrqHandler);
  EXPECT_EQ(StackedPc(), 0x1002);
  EXPECT_EQ(StackedP(), 0x30);  // B set in the pushed byte
  EXPECT_EQ(bbcRegs.p, 0x34);   // and left set in the register, with I
  EXPECT_EQ(vornTest::Step(Cpu()), 6);
  EXPECT_EQ(bbcRegs.pc, 0x1002);
  EXPECT_EQ(bbcRegs.p, 0x30);
}

TEST_P(InterruptTest, StackFlagHandlingOfPhpPlpAndRti) {
  bbcRegs.p = 0xC3;
  flatRam[kCode] = PHP;
  vornTest::Step(Cpu());
  EXPECT_EQ(flatRam[0x01FF], 0xF3);
  EXPECT_EQ(bbcRegs.p, 0xC3);

  flatRam[0x01FF] = 0x00;
  flatRam[kCode + 1] = PLP;
  vornTest::Step(Cpu());
  EXPECT_EQ(bbcRegs.p, 0x30);

  Poke(0x01FD, {0x00, 0x00, 0x03});
  bbcRegs.s = 0x01FC;
  flatRam[kCode + 2] = RTI;
  vornTest::Step(Cpu());
  EXPECT_EQ(bbcRegs.p, 0x00);  // all eight bits from the stack
  EXPECT_EQ(bbcRegs.pc, 0x0300);
}

TEST_P(InterruptTest, HltHoldsTheCpuUntilResetButAnNmiIsStillTaken) {
  Poke(0x2000, {0x02});
  Poke(kNmiHandler, {NOP, RTI});
  bbcRegs.pc = 0x2000;
  bbcRegs.p = 0x30;
  RunFor(10);
  EXPECT_EQ(bbcRegs.pc, 0x2000);
  EXPECT_EQ(bbcCycles, 5010);  // five executions of 2 cycles
  EXPECT_NE(bbcRegs.p & bbcFlagI, 0);

  bbcRaiseNmi(bbcCycles - 1);
  RunFor(0);
  EXPECT_EQ(bbcRegs.pc, kNmiHandler);
  EXPECT_EQ(StackedPc(), 0x2000);
  RunFor(100);
  EXPECT_EQ(bbcRegs.pc, 0x2000);  // back on the HLT, and still there

  Cpu().Reset();
  EXPECT_EQ(bbcRegs.pc, kResetEntry);
}

TEST_P(InterruptTest, TheCycleCountWrapsWithoutEffect) {
  bbcRegs.p = 0x34;
  bbcCycles = 0x7FFFFFF0;
  bbcForgetSampling();
  bbcRunTarget = int32_t(0x7FFFFFF0u + 20u);  // past the wrap
  Cpu().Run();
  EXPECT_EQ(bbcRegs.pc, kCode + 10);
  EXPECT_EQ(bbcCycles, int32_t(0x80000004u));

  bbcRegs.p = 0x30;
  bbcRaiseIrq(bbcIrqSysVia, bbcCycles - 1);
  bbcRunTarget = bbcCycles + 100;
  Cpu().Run();
  EXPECT_EQ(bbcRegs.pc, kIrqHandler);
  EXPECT_EQ(StackedPc(), kCode + 11);
}

INSTANTIATE_TEST_SUITE_P(BothModels, InterruptTest,
                         ::testing::Values(ModelCase{"B", &bbcCpuB::instance}, ModelCase{"BPlus", &bbcCpuBPlus::instance}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
