// Mounting disc image files in the drives and saving changed images back:
// bad files leave the drives alone and saving never loses what was there.
#include "media/zmDiscMount.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "machine/bbcDisc.h"
#include "testSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Pattern(size_t length, uint8_t salt) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 11 + i / 256 + salt);
  return bytes;
}

class DiscMountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn-discmount-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
  }
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }
  uint8_t Byte(int drive, int side, int track, int sector, int offset) {
    uint8_t v = 0;
    EXPECT_TRUE(bbcDisc::ReadByte(drive, side, track, sector, offset, bbcDensityAny, v));
    return v;
  }
  fs::path dir_;
};

TEST_F(DiscMountTest, SingleSidedImageGoesIntoItsDrive) {
  const std::vector<uint8_t> file = Pattern(40 * 10 * 256, 1);
  zmMountedDisc m;
  std::string message;
  ASSERT_TRUE(zmMountDisc(1, Put("game.ssd", file), m, message)) << message;
  EXPECT_EQ(m.drive, 1);
  EXPECT_EQ(m.path, (dir_ / "game.ssd").string());
  EXPECT_EQ(m.format.name, "Single sided single density");
  EXPECT_EQ(bbcDisc::GetStatus(1), 1);
  EXPECT_FALSE(bbcDisc::IsDoubleDensity(1));
  EXPECT_EQ(Byte(1, 0, 39, 9, 255), file.back());
}

TEST_F(DiscMountTest, DoubleSidedImageForDrive2FillsDrives0And2) {
  const std::vector<uint8_t> file = Pattern(2 * 80 * 10 * 256, 2);
  zmMountedDisc m;
  std::string message;
  ASSERT_TRUE(zmMountDisc(2, Put("two.dsd", file), m, message)) << message;
  EXPECT_EQ(m.drive, 0);
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_EQ(bbcDisc::GetStatus(2), 3);
  EXPECT_EQ(Byte(0, 1, 0, 0, 0), file[10 * 256]);
}

TEST_F(DiscMountTest, DoubleDensityGeometryComesFromTheSize) {
  zmMountedDisc m;
  std::string message;
  ASSERT_TRUE(zmMountDisc(0, Put("dd.sdd", Pattern(40 * 18 * 256, 3)), m, message)) << message;
  EXPECT_EQ(bbcDisc::SectorsPerTrack(0), 18);
  EXPECT_TRUE(bbcDisc::IsDoubleDensity(0));
}

TEST_F(DiscMountTest, UnusableFilesAreRefusedAndTheDriveKeepsItsDisc) {
  const std::vector<uint8_t> good = Pattern(80 * 10 * 256, 4);
  zmMountedDisc m;
  std::string message;
  ASSERT_TRUE(zmMountDisc(0, Put("good.ssd", good), m, message));
  ASSERT_TRUE(bbcDisc::WriteByte(0, 0, 3, 3, 3, bbcDensityAny, 0x77));
  const std::string big = Put("huge.ssd", {});
  fs::resize_file(big, 16u * 1024 * 1024);
  struct Case {
    std::string path;
    std::string expected;  // the start of the message
  } cases[] = {
      {Put("odd.ssd", std::vector<uint8_t>(1000)),
       "Failed to load drive 0 from \"" + (dir_ / "odd.ssd").string() + "\" (not a multiple of 256 bytes)\n"},
      {Put("odd.dsd", std::vector<uint8_t>(1000)), "Failed to load drives 0+2 from \""},
      {Put("disc.zip", good), "Cannot determine disc format of file \"" + (dir_ / "disc.zip").string() + "\"\n"},
      {Put("noext", good), "Cannot determine disc format of file"},
      {Put("wrong.sdd", good), "Cannot determine disc format of file"},  // 80 x 10 fits no double-density geometry
      {big, "Failed to load \"" + big + "\" (the file is"},
      {(dir_ / "missing.ssd").string(), "Failed to load \""},
      {Put("long.ssd", Pattern(81 * 10 * 256, 5)), "Disc image \"" + (dir_ / "long.ssd").string() + "\" holds more than 80 tracks"},
      {dir_.string() + "/", "Invalid filename"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    zmMountedDisc untouched;
    untouched.drive = 9;
    EXPECT_FALSE(zmMountDisc(0, c.path, untouched, message)) << c.path;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << c.path;
    EXPECT_EQ(untouched.drive, 9) << c.path;
    EXPECT_EQ(bbcDisc::GetStatus(0), 2) << c.path;
    EXPECT_EQ(bbcDisc::GetStatus(2), 0) << c.path;
    EXPECT_EQ(Byte(0, 0, 3, 3, 3), 0x77) << c.path;
    EXPECT_EQ(Byte(0, 0, 0, 0, 1), good[1]) << c.path;
  }
}

// The size is the reason given in the one message; nothing else is printed.
TEST_F(DiscMountTest, NotAMultipleOf256IsRefusedInOneMessageWithItsReason) {
  struct Case {
    int drive;
    const char* name;
    const char* drives;
  } cases[] = {{3, "odd.ssd", "drive 3"}, {1, "odd.dsd", "drives 1+3"}};
  for (const Case& c : cases) {
    zmMountedDisc m;
    std::string message;
    const std::string path = Put(c.name, std::vector<uint8_t>(300));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(zmMountDisc(c.drive, path, m, message));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
    EXPECT_EQ(message, "Failed to load " + std::string(c.drives) + " from \"" + path + "\" (not a multiple of 256 bytes)\n");
    EXPECT_EQ(bbcDisc::GetStatus(c.drive), 0) << c.name;
  }
}

TEST_F(DiscMountTest, OnlyChangedImagesAreWrittenBackWhole) {
  const std::vector<uint8_t> file = Pattern(2 * 80 * 10 * 256, 6);
  const std::string path = Put("both.dsd", file);
  zmMountedDisc m;
  std::string message;
  ASSERT_TRUE(zmMountDisc(0, path, m, message));
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto before = fs::last_write_time(path);
  bool written = true;
  ASSERT_TRUE(zmSaveDiscIfChanged(m, written, message));
  EXPECT_FALSE(written);
  EXPECT_EQ(fs::last_write_time(path), before);  // an unchanged image is never written

  ASSERT_TRUE(bbcDisc::WriteByte(0, 1, 79, 9, 255, bbcDensitySingle, 0xAB));  // side 1, last byte
  ASSERT_TRUE(zmSaveDiscIfChanged(m, written, message)) << message;
  EXPECT_TRUE(written);
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  std::vector<uint8_t> expected = file;
  expected.back() = 0xAB;
  EXPECT_EQ(*vornTest::ReadFile(path), expected);
}

TEST_F(DiscMountTest, AFailedSaveKeepsTheFileAndTheChangedMark) {
  const std::vector<uint8_t> file = Pattern(80 * 10 * 256, 7);
  const std::string path = Put("keep.ssd", file);
  zmMountedDisc m;
  std::string message;
  ASSERT_TRUE(zmMountDisc(0, path, m, message));
  ASSERT_TRUE(bbcDisc::WriteByte(0, 0, 0, 0, 0, bbcDensitySingle, 0x01));
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 100000;  // the disc fills up half-way through the image
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = true;
  const bool ok = zmSaveDiscIfChanged(m, written, message);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(written);
  EXPECT_EQ(message.substr(0, 20), "Failed to save file\n" );
  EXPECT_EQ(*vornTest::ReadFile(path), file);
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
}

TEST_F(DiscMountTest, ADoubleSidedFileIsNotReplacedByOneSide) {
  const std::vector<uint8_t> file = Pattern(2 * 80 * 10 * 256, 8);
  const std::string path = Put("pair.dsd", file);
  zmMountedDisc m;
  std::string message;
  ASSERT_TRUE(zmMountDisc(0, path, m, message));
  ASSERT_TRUE(bbcDisc::WriteByte(0, 0, 0, 0, 0, bbcDensitySingle, 0x01));
  bbcDisc::Unload(2);  // the second side has gone
  bool written = true;
  EXPECT_FALSE(zmSaveDiscIfChanged(m, written, message));
  EXPECT_EQ(*vornTest::ReadFile(path), file);
}

}  // namespace

namespace {

// After a restore each disc is taken as the file of its label, in the shape
// the drive holds it; a second side and an empty drive are no disc of their own.
TEST_F(DiscMountTest, ARestoredDiscIsTheFileOfItsLabelInItsShape) {
  zmMountedDisc single, pair;
  std::string message;
  ASSERT_TRUE(zmMountDisc(1, Put("game.ssd", Pattern(40 * 10 * 256, 1)), single, message)) << message;
  ASSERT_TRUE(zmMountDisc(2, Put("two.dsd", Pattern(2 * 40 * 10 * 256, 2)), pair, message)) << message;
  bbcDisc::SetLabel(1, "/elsewhere/saved.ssd");

  zmMountedDisc restored;
  ASSERT_TRUE(zmRestoredDisc(1, restored));
  EXPECT_EQ(restored.drive, 1);
  EXPECT_EQ(restored.path, "/elsewhere/saved.ssd");
  EXPECT_EQ(restored.format.sides, 1);
  EXPECT_EQ(restored.format.sectors, 10);
  ASSERT_TRUE(zmRestoredDisc(0, restored));
  EXPECT_EQ(restored.path, pair.path);
  EXPECT_EQ(restored.format.sides, 2);
  EXPECT_FALSE(zmRestoredDisc(2, restored));  // the second side of drive 0's disc
  EXPECT_FALSE(zmRestoredDisc(3, restored));  // empty
}

}  // namespace
