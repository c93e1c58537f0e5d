// Memory map and paging: page tables after model setup, bank switching on
// both models, B+ paged and shadow RAM, ROM loading and its repetition.
#include "machine/bbcMemory.h"

#include <gtest/gtest.h>

#include <vector>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcIo.h"
#include "machine/bbcMachine.h"

namespace {

uint8_t Peek(uint16_t a) { return bbcReadPages[a >> 8][a & 0xFF]; }
void Poke(uint16_t a, uint8_t v) { bbcWritePages[a >> 8][a & 0xFF] = v; }
// A data read as model B+ code at page pcPage would make it.
uint8_t PeekFrom(uint8_t pcPage, uint16_t a) { return bbcReadSelector[pcPage][a >> 8][a & 0xFF]; }
void PokeFrom(uint8_t pcPage, uint16_t a, uint8_t v) { bbcWriteSelector[pcPage][a >> 8][a & 0xFF] = v; }

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbcMachine::Create();
    for (int b = 0; b < 16; ++b) {
      std::vector<uint8_t> image(16384, uint8_t(b));
      bbcMachine::LoadRom(b, image.data(), image.size());
      bbcRomBanks[b].ram = false;
      bbcRomBanks[b].BuildPages();
    }
    std::vector<uint8_t> os(16384, 0xEE);
    bbcOsRom.ram = false;
    bbcOsRom.BuildPages();
    bbcOsRom.Load(os.data(), os.size());
  }
};

TEST_F(MemoryTest, ModelBSelectsBanksThroughAnyPagingAddress) {
  bbcMachine::SetModel(&bbcCpuB::instance);
  EXPECT_EQ(Peek(0x8000), 0);  // bank 0 after setup
  bbcIo::Write(0xFE30, 0x8F);
  EXPECT_EQ(Peek(0x8000), 15);
  EXPECT_EQ(Peek(0xBFFF), 15);
  bbcIo::Write(0xFE3F, 0x03);
  EXPECT_EQ(Peek(0x9234), 3);
  bbcIo::Write(0xFE34, 0x05);  // &FE34 is just another ROM select on the B
  EXPECT_EQ(Peek(0x8000), 5);
  for (uint16_t a = 0xFE30; a <= 0xFE3F; ++a) EXPECT_EQ(bbcIo::Read(a), 0) << std::hex << a;
  EXPECT_EQ(Peek(0xC000), 0xEE);
  EXPECT_EQ(Peek(0x7FFF), 0);
}

TEST_F(MemoryTest, RomWritesAreLostAndRamBanksKeepTheirBytes) {
  bbcRomBanks[2].ram = true;
  bbcRomBanks[2].BuildPages();
  bbcMachine::SetModel(&bbcCpuB::instance);
  bbcIo::Write(0xFE30, 1);
  Poke(0x8100, 0x55);
  EXPECT_EQ(Peek(0x8100), 1);
  Poke(0xC100, 0x55);
  EXPECT_EQ(Peek(0xC100), 0xEE);
  bbcIo::Write(0xFE30, 2);
  Poke(0x8100, 0x55);
  bbcIo::Write(0xFE30, 1);
  bbcIo::Write(0xFE30, 2);
  EXPECT_EQ(Peek(0x8100), 0x55);
}

TEST_F(MemoryTest, BPlusPagedRamReplacesTheLowTwelveKilobytes) {
  bbcMachine::SetModel(&bbcCpuBPlus::instance);
  bbcIo::Write(0xFE30, 0x84);
  Poke(0x8000, 0x12);
  Poke(0xAFFF, 0x34);
  EXPECT_EQ(Peek(0x8000), 0x12);
  EXPECT_EQ(Peek(0xAFFF), 0x34);
  EXPECT_EQ(Peek(0xB000), 4);  // bank 4's last 4 KB
  EXPECT_EQ(bbcIo::Read(0xFE30), 0x84);
  EXPECT_EQ(bbcIo::Read(0xFE34), 0);
  bbcIo::Write(0xFE34, 0x80);
  EXPECT_EQ(bbcIo::Read(0xFE34), 0x80);
  EXPECT_EQ(bbcIo::Read(0xFE3B), 0x84);
  bbcIo::Write(0xFE30, 0x04);
  EXPECT_EQ(Peek(0x8000), 4);
  bbcIo::Write(0xFE30, 0x84);
  EXPECT_EQ(Peek(0x8000), 0x12);  // paged RAM kept its bytes
}

TEST_F(MemoryTest, BPlusShadowRamIsSeenOnlyByVduCode) {
  bbcMachine::SetModel(&bbcCpuBPlus::instance);
  EXPECT_EQ(bbcScreenMemory, bbcMainRam);
  bbcIo::Write(0xFE34, 0x80);
  EXPECT_EQ(bbcScreenMemory, bbcShadowRam);
  PokeFrom(0xC0, 0x3000, 0xAA);  // code at &C000-&DFFF: shadow
  PokeFrom(0x20, 0x3000, 0xBB);  // code at &2000: main RAM
  EXPECT_EQ(bbcShadowRam[0x3000], 0xAA);
  EXPECT_EQ(bbcMainRam[0x3000], 0xBB);
  EXPECT_EQ(PeekFrom(0xDF, 0x3000), 0xAA);
  EXPECT_EQ(PeekFrom(0xE0, 0x3000), 0xBB);  // &E000 on is not VDU code
  EXPECT_EQ(PeekFrom(0xC0, 0x2FFF), PeekFrom(0x20, 0x2FFF));  // below &3000 is shared
  EXPECT_EQ(PeekFrom(0xC0, 0x8000), 0);  // sideways bank seen through the shadow tables
  // Paged RAM code sees the shadow screen only while paged in.
  EXPECT_EQ(PeekFrom(0xA0, 0x3000), 0xBB);
  bbcIo::Write(0xFE30, 0x80);
  EXPECT_EQ(PeekFrom(0xA0, 0x3000), 0xAA);
  EXPECT_EQ(PeekFrom(0xB0, 0x3000), 0xBB);
  bbcIo::Write(0xFE34, 0x00);
  EXPECT_EQ(bbcScreenMemory, bbcMainRam);
  EXPECT_EQ(PeekFrom(0xC0, 0x3000), 0xBB);
}

struct RepeatCase {
  size_t length;
  std::vector<uint16_t> copiesAt;  // offsets where the image's first byte reappears
};

class RomRepeatTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RomRepeatTest, ShortImagesRepeatThroughTheBank) {
  const RepeatCase& c = GetParam();
  std::vector<uint8_t> image(c.length);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(1 + i % 251);
  bbcRomBank bank;
  bank.Load(image.data(), image.size());
  for (uint16_t offset : c.copiesAt) {
    for (size_t i = 0; i < std::min<size_t>(c.length, 4096); ++i)
      ASSERT_EQ(bank.data[offset + i], image[i]) << "offset " << offset << " byte " << i;
  }
  if (c.length < 4096) {
    EXPECT_EQ(bank.data[c.length], 0);
    EXPECT_EQ(bank.data[4095], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RomRepeatTest,
                         ::testing::Values(RepeatCase{100, {0, 4096, 8192, 12288}},
                                           RepeatCase{4096, {0, 4096, 8192, 12288}},
                                           RepeatCase{8192, {0, 8192}},
                                           RepeatCase{16384, {0}}));

TEST(RomBankTest, NewBankPatternAndEmptyAndOversizedImages) {
  bbcRomBank bank;
  EXPECT_EQ(bank.data[0], 0x80);
  EXPECT_EQ(bank.data[0x3FFF], 0xBF);
  bank.Load(nullptr, 0);
  for (uint8_t b : bank.data) ASSERT_EQ(b, 0);
  // A longer image fills the bank and nothing beyond it.
  std::vector<uint8_t> big(20000, 0x42);
  bbcRomBank banks[2];
  banks[1].FillNewPattern();
  banks[0].Load(big.data(), big.size());
  EXPECT_EQ(banks[0].data[16383], 0x42);
  EXPECT_EQ(banks[1].data[0], 0x80);
}

}  // namespace
