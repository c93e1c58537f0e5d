// Disc images in the drive slots: loading single and double-sided files,
// byte access with its checks, the changed flag and saving.
#include "machine/bbcDisc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kSsdSectors = 10;
constexpr size_t kTrack = 10 * 256;

// A file image whose every byte names where it came from.
std::vector<uint8_t> Pattern(size_t length, uint8_t salt = 0) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t((i / 256) * 7 + i + salt);
  return bytes;
}

uint8_t Byte(int drive, int side, int track, int sector, int offset, int density = bbcDensityAny) {
  uint8_t v = 0xEE;
  EXPECT_TRUE(bbcDisc::ReadByte(drive, side, track, sector, offset, density, v));
  return v;
}

class DiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
  }
  void TearDown() override { SetUp(); }
};

TEST_F(DiscTest, FortyTrackImageFillsEightyTracksAndSavesThemAll) {
  const std::vector<uint8_t> file = Pattern(40 * kTrack);
  ASSERT_TRUE(bbcDisc::LoadSingle(0, kSsdSectors, false, file));
  EXPECT_EQ(Byte(0, 0, 0, 0, 0), file[0]);
  EXPECT_EQ(Byte(0, 0, 39, 9, 255), file.back());
  EXPECT_EQ(Byte(0, 0, 17, 3, 100), file[17 * kTrack + 3 * 256 + 100]);
  EXPECT_EQ(Byte(0, 0, 40, 0, 0), 0);
  EXPECT_EQ(Byte(0, 0, 79, 9, 255), 0);
  std::vector<uint8_t> saved;
  ASSERT_TRUE(bbcDisc::SaveSingle(0, saved));
  ASSERT_EQ(saved.size(), 204800u);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), saved.begin()));
  EXPECT_TRUE(std::all_of(saved.begin() + file.size(), saved.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(DiscTest, FileEndingInsideATrackLeavesTheRestZero) {
  const std::vector<uint8_t> file = Pattern(3 * kTrack + 2 * 256);  // two sectors into track 3
  ASSERT_TRUE(bbcDisc::LoadSingle(1, kSsdSectors, false, file));
  EXPECT_EQ(Byte(1, 0, 3, 1, 255), file.back());
  EXPECT_EQ(Byte(1, 0, 3, 2, 0), 0);
}

TEST_F(DiscTest, LengthNotAMultipleOf256IsRefusedAndTheSlotKeepsItsImage) {
  const std::vector<uint8_t> good = Pattern(kTrack, 5);
  ASSERT_TRUE(bbcDisc::LoadSingle(0, kSsdSectors, false, good));
  ASSERT_TRUE(bbcDisc::WriteByte(0, 0, 0, 0, 0, bbcDensityAny, 0x42));
  for (bool twoSided : {false, true}) {
    ::testing::internal::CaptureStderr();
    const std::vector<uint8_t> bad(1000, 0x11);
    EXPECT_FALSE(twoSided ? bbcDisc::LoadDouble(0, kSsdSectors, false, bad)
                          : bbcDisc::LoadSingle(0, kSsdSectors, false, bad));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "image is not multiple of 256 bytes in length\n");
    EXPECT_EQ(bbcDisc::GetStatus(0), 2);
    EXPECT_EQ(bbcDisc::GetStatus(2), 0);
    EXPECT_EQ(Byte(0, 0, 0, 0, 0), 0x42);
    EXPECT_EQ(Byte(0, 0, 0, 0, 1), good[1]);
  }
}

TEST_F(DiscTest, DoubleSidedFilesInterleaveTheSidesTrackByTrack) {
  const std::vector<uint8_t> file = Pattern(2 * 80 * kTrack);
  ASSERT_TRUE(bbcDisc::LoadDouble(1, kSsdSectors, false, file));
  for (int track : {0, 1, 41, 79}) {
    EXPECT_EQ(Byte(1, 0, track, 4, 9), file[2 * track * kTrack + 4 * 256 + 9]) << track;
    EXPECT_EQ(Byte(1, 1, track, 4, 9), file[(2 * track + 1) * kTrack + 4 * 256 + 9]) << track;
    // Side 1 of drive 1 is slot 3.
    EXPECT_EQ(Byte(3, 0, track, 4, 9), Byte(1, 1, track, 4, 9));
  }
  EXPECT_EQ(bbcDisc::GetStatus(1), 1);
  EXPECT_EQ(bbcDisc::GetStatus(3), 3);
  EXPECT_TRUE(bbcDisc::HasSecondSide(1));
  EXPECT_FALSE(bbcDisc::HasSecondSide(3));
  std::vector<uint8_t> saved;
  ASSERT_TRUE(bbcDisc::SaveDouble(1, saved));
  EXPECT_EQ(saved, file);
}

TEST_F(DiscTest, UnloadTakesTheSecondSideOnlyWithTheFirst) {
  const std::vector<uint8_t> file = Pattern(2 * 80 * kTrack);
  ASSERT_TRUE(bbcDisc::LoadDouble(0, kSsdSectors, false, file));
  bbcDisc::Unload(2);
  EXPECT_EQ(bbcDisc::GetStatus(2), 0);
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_FALSE(bbcDisc::HasSecondSide(0));

  ASSERT_TRUE(bbcDisc::LoadDouble(0, kSsdSectors, false, file));
  bbcDisc::Unload(0);
  EXPECT_EQ(bbcDisc::GetStatus(0), 0);
  EXPECT_EQ(bbcDisc::GetStatus(2), 0);
}

TEST_F(DiscTest, LoadingOverSideZeroRemovesItsOldSecondSide) {
  ASSERT_TRUE(bbcDisc::LoadDouble(0, kSsdSectors, false, Pattern(2 * 80 * kTrack)));
  ASSERT_TRUE(bbcDisc::LoadSingle(0, kSsdSectors, false, Pattern(kTrack)));
  EXPECT_EQ(bbcDisc::GetStatus(2), 0);
  EXPECT_FALSE(bbcDisc::HasSecondSide(0));
}

TEST_F(DiscTest, WritesThroughTheSecondSideMarkSideZeroChanged) {
  ASSERT_TRUE(bbcDisc::LoadDouble(0, kSsdSectors, false, Pattern(2 * 80 * kTrack)));
  ASSERT_TRUE(bbcDisc::WriteByte(0, 1, 5, 2, 7, bbcDensitySingle, 0x99));
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
  EXPECT_EQ(bbcDisc::GetStatus(2), 3);
  EXPECT_EQ(Byte(2, 0, 5, 2, 7), 0x99);
  bbcDisc::SetChanged(2, false);  // the flag lives on side 0
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  bbcDisc::SetChanged(2, true);
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
}

TEST_F(DiscTest, AccessChecksSlotDensityAndBounds) {
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 16, true, Pattern(80 * 16 * 256)));  // an ADFS image
  struct Case {
    const char* what;
    int drive, side, track, sector, offset, density;
    bool ok;
  } cases[] = {
      {"double density", 0, 0, 0, 0, 0, bbcDensityDouble, true},
      {"any density", 0, 0, 0, 0, 0, bbcDensityAny, true},
      {"single density on ADFS", 0, 0, 0, 0, 0, bbcDensitySingle, false},
      {"empty drive", 1, 0, 0, 0, 0, bbcDensityAny, false},
      {"empty other side", 0, 1, 0, 0, 0, bbcDensityAny, false},
      {"last byte", 0, 0, 79, 15, 255, bbcDensityAny, true},
      {"track 80", 0, 0, 80, 0, 0, bbcDensityAny, false},
      {"negative track", 0, 0, -1, 0, 0, bbcDensityAny, false},
      {"sector 16", 0, 0, 0, 16, 0, bbcDensityAny, false},
      {"offset 256", 0, 0, 0, 0, 256, bbcDensityAny, false},
      {"drive 4", 4, 0, 0, 0, 0, bbcDensityAny, false},
  };
  for (const Case& c : cases) {
    uint8_t v;
    EXPECT_EQ(bbcDisc::ReadByte(c.drive, c.side, c.track, c.sector, c.offset, c.density, v), c.ok) << c.what;
    EXPECT_EQ(bbcDisc::SectorExists(c.drive, c.side, c.track, c.sector, c.density), c.ok || c.offset == 256)
        << c.what;
    EXPECT_EQ(bbcDisc::WriteByte(c.drive, c.side, c.track, c.sector, c.offset, c.density, 1), c.ok) << c.what;
  }
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
  // Refused writes change nothing.
  bbcDisc::SetChanged(0, false);
  EXPECT_FALSE(bbcDisc::WriteByte(0, 0, 0, 0, 0, bbcDensitySingle, 1));
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
}

TEST_F(DiscTest, SavingNeedsTheImagesItDescribes) {
  std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_FALSE(bbcDisc::SaveSingle(0, bytes));
  ASSERT_TRUE(bbcDisc::LoadSingle(0, kSsdSectors, false, Pattern(kTrack)));
  EXPECT_FALSE(bbcDisc::SaveDouble(0, bytes));  // no other side
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(bbcDisc::LoadSingle(0, 0, false, Pattern(kTrack)));
  EXPECT_FALSE(bbcDisc::LoadSingle(5, kSsdSectors, false, Pattern(kTrack)));
}

}  // namespace
