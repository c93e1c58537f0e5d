// What differs between the two models: the B+ makes data accesses through
// the tables named for the page of the PC (shadow RAM from the VDU driver's
// pages), model B always through the plain tables; which opcodes share one
// handler; and model setup ending in the reset sequence.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cpu6502/bbcCpu.h"
#include "cpu6502/bbcCpuTables.h"
#include "cpu6502/bbcDisassembler.h"
#include "machine/bbcIo.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"

namespace {

class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbcMachine::Create();
    bbcOsRom.ram = false;
    bbcOsRom.BuildPages();
    std::vector<uint8_t> os(16384, 0xEA);  // NOPs, reset vector &C000
    os[0x3FFC] = 0x00;
    os[0x3FFD] = 0xC0;
    bbcOsRom.Load(os.data(), os.size());
  }

  // Places code in the OS ROM image (tests may write the ROM's bytes directly).
  void RomCode(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) bbcOsRom.data[(address++) - 0xC000] = b;
  }
  void RamCode(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) bbcMainRam[address++] = b;
  }
  void Execute(uint16_t pc) {
    bbcRegs.pc = pc;
    bbcRunTarget = bbcCycles;
    bbcMachine::currentModel->Run();
  }
};

constexpr uint8_t kStaAbs[] = {0x8D, 0x00, 0x30};  // STA &3000

TEST_F(ModelsTest, SetupEndsWithTheResetSequence) {
  bbcMachine::SetModel(&bbcCpuBPlus::instance);
  EXPECT_EQ(bbcRegs.pc, 0xC000);
  EXPECT_EQ(bbcRegs.s, 0x01FC);
  EXPECT_EQ(bbcRegs.p, 0x34);
}

TEST_F(ModelsTest, ModelBPlusCodeInTheVduDriverWritesShadowRam) {
  bbcMachine::SetModel(&bbcCpuBPlus::instance);
  bbcIo::Write(0xFE34, 0x80);
  RomCode(0xC100, {0x8D, 0x00, 0x30, 0xAD, 0x01, 0x30});  // STA &3000; LDA &3001
  bbcShadowRam[0x3001] = 0x77;
  bbcMainRam[0x3001] = 0x11;
  bbcRegs.a = 0x5A;
  Execute(0xC100);
  EXPECT_EQ(bbcShadowRam[0x3000], 0x5A);
  EXPECT_EQ(bbcMainRam[0x3000], 0x00);
  Execute(0xC103);
  EXPECT_EQ(bbcRegs.a, 0x77);

  // The same instruction from &2000 reaches main RAM.
  RamCode(0x2000, {0x8D, 0x00, 0x30});
  bbcRegs.a = 0xA5;
  Execute(0x2000);
  EXPECT_EQ(bbcMainRam[0x3000], 0xA5);
  EXPECT_EQ(bbcShadowRam[0x3000], 0x5A);
  EXPECT_EQ(bbcScreenMemory, bbcShadowRam);
}

TEST_F(ModelsTest, TheTablesAreThoseOfThePageThePcHasMovedTo) {
  // STA &3000 whose operand ends on &DFFF: the PC is at &E000 when it writes.
  bbcMachine::SetModel(&bbcCpuBPlus::instance);
  bbcIo::Write(0xFE34, 0x80);
  RomCode(0xDFFD, {0x8D, 0x00, 0x30});
  bbcRegs.a = 0x3C;
  Execute(0xDFFD);
  EXPECT_EQ(bbcMainRam[0x3000], 0x3C);
  EXPECT_EQ(bbcShadowRam[0x3000], 0x00);

  RomCode(0xDFFA, {0x8D, 0x00, 0x30});  // ends on &DFFC: still in the VDU pages
  Execute(0xDFFA);
  EXPECT_EQ(bbcShadowRam[0x3000], 0x3C);
}

// One run through every way the PC changes page, on a B+ with the shadow bit
// set: the data tables (and the bytes fetched) must follow the PC as it
// goes, also in the middle of a run, and after a paging write under the PC.
TEST_F(ModelsTest, ARunFollowsThePcFromPageToPage) {
  bbcMachine::SetModel(&bbcCpuBPlus::instance);
  bbcIo::Write(0xFE34, 0x80);
  RamCode(0x20F8, {0xA9, 0x11,         // LDA #&11
                   0x20, 0xF8, 0xDF,   // JSR &DFF8: into the VDU pages
                   0x8D, 0x01, 0x30,   // STA &3001, operand ending on the page: main RAM
                   0x4C, 0xFC, 0x21}); // JMP &21FC
  RomCode(0xDFF8, {0x8D, 0x00, 0x30,   // STA &3000: shadow RAM
                   0xEA, 0xEA, 0xEA,   // NOPs up to the page
                   0x8D, 0x02, 0x30,   // STA &3002, operand fetched from &E000: main RAM
                   0x60});             // RTS
  RamCode(0x21FC, {0xD0, 0x04,         // BNE &2202, across the page
                   0x00, 0x00, 0x00, 0x00});
  RamCode(0x2202, {0x8D, 0x03, 0x30,   // STA &3003
                   0xA9, 0x80, 0x8D, 0x30, 0xFE,  // paged RAM in
                   0x4C, 0x00, 0xA0}); // JMP &A000
  const uint8_t pagedRam[] = {0x8D, 0x04, 0x30,  // STA &3004: shadow RAM (both bits set)
                              0xA9, 0x00, 0x8D, 0x30, 0xFE,  // paged RAM out under the PC
                              0xA9, 0x66, 0x8D, 0x06, 0x30};  // never run: bank 0 is there now
  std::memcpy(bbcPagedRam + 0x2000, pagedRam, sizeof pagedRam);
  std::vector<uint8_t> bank(16384, 0xEA);
  const uint8_t rom[] = {0xA9, 0x55, 0x8D, 0x05, 0x30,  // at &A008: STA &3005, main RAM
                         0x4C, 0x0D, 0xA0};              // JMP to itself
  std::memcpy(bank.data() + 0x2008, rom, sizeof rom);
  bbcRomBanks[0].Load(bank.data(), bank.size());

  for (const bool masked : {true, false}) {
    std::memset(bbcMainRam + 0x3000, 0, 8);
    std::memset(bbcShadowRam + 0x3000, 0, 8);
    bbcRegs.s = 0x01FF;
    bbcRegs.p = masked ? 0x34 : 0x30;
    bbcRegs.pc = 0x20F8;
    const int32_t end = bbcCycles + 300;
    bbcRunTarget = end;
    while (bbcCycles - end < 0) bbcMachine::currentModel->Run();
    SCOPED_TRACE(masked ? "I set" : "I clear");
    const uint8_t main[8] = {0x00, 0x11, 0x11, 0x11, 0x00, 0x55, 0x00, 0x00};
    const uint8_t shadow[8] = {0x11, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(bbcMainRam[0x3000 + i], main[i]) << "main &300" << i;
      EXPECT_EQ(bbcShadowRam[0x3000 + i], shadow[i]) << "shadow &300" << i;
    }
    EXPECT_EQ(bbcRegs.pc, 0xA00D);
    bbcIo::Write(0xFE30, 0x00);
  }
}

TEST_F(ModelsTest, ModelBPlusCodeInPagedRamSeesShadowRamWhenBothBitsAreSet) {
  bbcMachine::SetModel(&bbcCpuBPlus::instance);
  bbcIo::Write(0xFE30, 0x80);  // paged RAM at &8000-&AFFF
  bbcIo::Write(0xFE34, 0x80);
  std::memcpy(bbcPagedRam + 0x2000, kStaAbs, sizeof kStaAbs);  // at &A000
  std::memcpy(bbcPagedRam + 0x1000, kStaAbs, sizeof kStaAbs);  // at &9000
  bbcRegs.a = 0x42;
  Execute(0xA000);
  EXPECT_EQ(bbcShadowRam[0x3000], 0x42);
  bbcRegs.a = 0x24;
  Execute(0x9000);
  EXPECT_EQ(bbcMainRam[0x3000], 0x24);
}

TEST_F(ModelsTest, ModelBAlwaysUsesMainRam) {
  bbcMachine::SetModel(&bbcCpuB::instance);
  bbcIo::Write(0xFE34, 0x80);  // just another ROM select on the B
  RomCode(0xC100, {0x8D, 0x00, 0x30});
  bbcRegs.a = 0x99;
  Execute(0xC100);
  EXPECT_EQ(bbcMainRam[0x3000], 0x99);
  EXPECT_EQ(bbcShadowRam[0x3000], 0x00);
}

TEST_F(ModelsTest, RomWritesByTheCpuAreLost) {
  bbcMachine::SetModel(&bbcCpuB::instance);
  RamCode(0x2000, {0x8D, 0x00, 0xC2});  // STA &C200
  bbcRegs.a = 0x01;
  Execute(0x2000);
  EXPECT_EQ(bbcOsRom.data[0x0200], 0xEA);
}

// Opcodes with a data access by 16-bit address, and BRK, have one handler
// per model; all others are one function in both tables.
TEST(HandlerTablesTest, ModelIndependentOpcodesShareTheirHandler) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    const uint8_t bytes[3] = {uint8_t(opcode), 0x10, 0x20};
    char mnemonic[bbcDisassemblyMnemonicSize], operand[bbcDisassemblyOperandSize];
    const int length = bbcDisassemble(bytes, 0, mnemonic, operand);
    const std::string m = mnemonic, o = operand;
    const bool indirect = o.find("(") != std::string::npos;
    const bool wordOperand = length == 3;
    bool perModel = (indirect || wordOperand) && m != "NOP" && m != "JSR" && !(m == "JMP" && !indirect);
    if (m == "BRK") perModel = true;
    EXPECT_NE(bbcHandlersB[opcode], nullptr);
    if (perModel) {
      EXPECT_NE(bbcHandlersB[opcode], bbcHandlersBPlus[opcode]) << std::hex << "opcode " << opcode << " " << m;
    } else {
      EXPECT_EQ(bbcHandlersB[opcode], bbcHandlersBPlus[opcode]) << std::hex << "opcode " << opcode << " " << m;
    }
  }
}

}  // namespace
