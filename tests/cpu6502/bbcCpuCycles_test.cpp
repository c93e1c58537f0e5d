// Cycle counts of every opcode on both models, from the NMOS 6502's
// documented timing chart: each addressing mode with and without a page
// crossing (only read instructions pay for a crossing), and branches not
// taken, taken, and taken to another page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "flatMemory.h"

namespace {

using vornTest::flatRam;
using vornTest::Poke;

// Cycles with no page crossed (branches: not taken). HLT takes 2.
constexpr uint8_t kCycles[256] = {
    //0 1 2 3 4 5 6 7 8 9 A B C D E F
    7, 6, 2, 8, 3, 3, 5, 5, 3, 2, 2, 2, 4, 4, 6, 6,  // 00
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // 10
    6, 6, 2, 8, 3, 3, 5, 5, 4, 2, 2, 2, 4, 4, 6, 6,  // 20
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // 30
    6, 6, 2, 8, 3, 3, 5, 5, 3, 2, 2, 2, 3, 4, 6, 6,  // 40
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // 50
    6, 6, 2, 8, 3, 3, 5, 5, 4, 2, 2, 2, 5, 4, 6, 6,  // 60
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // 70
    2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4,  // 80
    2, 6, 2, 6, 4, 4, 4, 4, 2, 5, 2, 5, 5, 5, 5, 5,  // 90
    2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4,  // A0
    2, 5, 2, 5, 4, 4, 4, 4, 2, 4, 2, 4, 4, 4, 4, 4,  // B0
    2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6,  // C0
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // D0
    2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6,  // E0
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // F0
};

// Read instructions in the (zp),Y, absolute,X and absolute,Y modes: one
// more cycle when indexing crosses a page.
constexpr uint8_t kPageCrossPenalty[] = {
    0x11, 0x31, 0x51, 0x71, 0xB1, 0xD1, 0xF1, 0xB3,                    // (zp),Y
    0x19, 0x39, 0x59, 0x79, 0xB9, 0xD9, 0xF9, 0xBE, 0xBF, 0xBB,        // absolute,Y
    0x1D, 0x3D, 0x5D, 0x7D, 0xBD, 0xDD, 0xFD, 0xBC,                    // absolute,X
    0x1C, 0x3C, 0x5C, 0x7C, 0xDC, 0xFC,                                // NOP absolute,X
};

bool PaysForCrossing(int opcode) {
  return std::find(std::begin(kPageCrossPenalty), std::end(kPageCrossPenalty), opcode) != std::end(kPageCrossPenalty);
}

bool IsBranch(int opcode) { return (opcode & 0x1F) == 0x10; }

struct ModelCase {
  const char* name;
  bbcCpu* cpu;
};

class CyclesTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override { vornTest::ResetFlatMachine(); }

  // The instruction at &0200 with operand bytes &F0 &30. Zero-page pointers
  // lead into page &30: (&F0),Y and (&F0,X) with X = 0 use &30F0; (&F0,X)
  // with X = &20 uses the pointer at &10. With index &20 the absolute,
  // absolute-indexed and (zp),Y accesses cross from page &30 into &31.
  int32_t Cycles(int opcode, uint8_t index) {
    Poke(0x0200, {uint8_t(opcode), 0xF0, 0x30});
    Poke(0x00F0, {0xF0, 0x30});
    Poke(0x0010, {0x00, 0x30});
    bbcRegs = bbcRegisters{};
    bbcRegs.p = 0x30;
    bbcRegs.pc = 0x0200;
    bbcRegs.x = bbcRegs.y = index;
    return vornTest::Step(*GetParam().cpu);
  }
};

TEST_P(CyclesTest, EveryOpcodeTakesItsDocumentedCycles) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    if (IsBranch(opcode)) continue;
    EXPECT_EQ(Cycles(opcode, 0), kCycles[opcode]) << std::hex << "opcode " << opcode;
    const int crossed = kCycles[opcode] + (PaysForCrossing(opcode) ? 1 : 0);
    EXPECT_EQ(Cycles(opcode, 0x20), crossed) << std::hex << "opcode " << opcode << " crossing a page";
  }
}

TEST_P(CyclesTest, BranchesCostOneMoreWhenTakenAndAnotherAcrossAPage) {
  struct Flag {
    int opcode;
    uint8_t takenWhenSet;  // flag whose state makes the branch go
    bool branchesOnSet;
  };
  const Flag branches[] = {
      {0x10, bbcFlagN, false}, {0x30, bbcFlagN, true}, {0x50, bbcFlagV, false}, {0x70, bbcFlagV, true},
      {0x90, bbcFlagC, false}, {0xB0, bbcFlagC, true}, {0xD0, bbcFlagZ, false}, {0xF0, bbcFlagZ, true},
  };
  struct Place {
    uint16_t at;
    uint8_t offset;
    uint16_t target;
    int takenCycles;
  };
  const Place places[] = {
      {0x0280, 0x10, 0x0292, 3},  // same page
      {0x02F0, 0x20, 0x0312, 4},  // forward into the next page
      {0x0300, 0xF0, 0x02F2, 4},  // backward into the previous page
      {0x02FD, 0x01, 0x0300, 4},  // the address after the branch is &02FF: &0300 is another page
  };
  for (const Flag& b : branches) {
    for (const Place& place : places) {
      for (bool set : {false, true}) {
        Poke(place.at, {uint8_t(b.opcode), place.offset});
        bbcRegs.pc = place.at;
        bbcRegs.p = uint8_t(set ? (0x30 | b.takenWhenSet) : 0x30);
        const bool taken = set == b.branchesOnSet;
        const int32_t cycles = vornTest::Step(*GetParam().cpu);
        EXPECT_EQ(cycles, taken ? place.takenCycles : 2) << std::hex << b.opcode << " at " << place.at;
        EXPECT_EQ(bbcRegs.pc, taken ? place.target : uint16_t(place.at + 2)) << std::hex << b.opcode;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothModels, CyclesTest,
                         ::testing::Values(ModelCase{"B", &bbcCpuB::instance}, ModelCase{"BPlus", &bbcCpuBPlus::instance}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
