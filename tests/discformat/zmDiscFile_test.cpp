// Reading disc image files with the size limit, and writing them so that a
// failed save never leaves a partial image in place of a good file.
#include "frontend/zmDiscFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "testSupport.h"

namespace fs = std::filesystem;

namespace {

class DiscFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn-discfile-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Put(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  size_t EntriesInDir() { return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }

  fs::path dir_;
};

TEST_F(DiscFileTest, RoundTripKeepsEveryByteAndThePermissions) {
  const fs::path p = dir_ / "disc.ssd";
  Put(p, {1, 2, 3});
  ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
  std::vector<uint8_t> image(204800);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7);
  std::string why;
  ASSERT_TRUE(zmWriteFileSafely(p.string(), image, why)) << why;
  std::vector<uint8_t> back;
  ASSERT_TRUE(zmReadDiscFile(p.string(), back, why)) << why;
  EXPECT_EQ(back, image);
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(EntriesInDir(), 1u);  // no temporary file left behind
}

TEST_F(DiscFileTest, WritingThroughALinkReplacesTheFileItNames) {
  const fs::path real = dir_ / "real.ssd";
  const fs::path link = dir_ / "link.ssd";
  Put(real, {9});
  fs::create_symlink(real, link);
  std::string why;
  ASSERT_TRUE(zmWriteFileSafely(link.string(), std::vector<uint8_t>{4, 5}, why)) << why;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(*vornTest::ReadFile(real), (std::vector<uint8_t>{4, 5}));
}

TEST_F(DiscFileTest, AFailedWriteLeavesTheOldFileWhole) {
  const fs::path p = dir_ / "good.ssd";
  const std::vector<uint8_t> good(4096, 0x5A);
  Put(p, good);
  // A disc that fills up half-way: the file size limit makes the write fail.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 65536;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string why;
  const bool ok = zmWriteFileSafely(p.string(), std::vector<uint8_t>(204800, 0x11), why);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(*vornTest::ReadFile(p), good);
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(DiscFileTest, AWriteThatCannotBeRenamedIntoPlaceChangesNothing) {
  const fs::path folder = dir_ / "a-folder.ssd";
  fs::create_directory(folder);
  std::string why;
  EXPECT_FALSE(zmWriteFileSafely(folder.string(), std::vector<uint8_t>{1}, why));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(EntriesInDir(), 1u);
  EXPECT_FALSE(zmWriteFileSafely((dir_ / "missing" / "x.ssd").string(), std::vector<uint8_t>{1}, why));
}

TEST_F(DiscFileTest, FilesOf16MegabytesOrMoreAreRefused) {
  const fs::path big = dir_ / "big.ssd";
  Put(big, {});
  fs::resize_file(big, zmMaxDiscFileSize);
  std::vector<uint8_t> bytes = {7};
  std::string why;
  EXPECT_FALSE(zmReadDiscFile(big.string(), bytes, why));
  EXPECT_NE(why.find("16 MB"), std::string::npos);
  EXPECT_EQ(bytes, std::vector<uint8_t>{7});
  fs::resize_file(big, zmMaxDiscFileSize - 256);
  EXPECT_TRUE(zmReadDiscFile(big.string(), bytes, why)) << why;
  EXPECT_EQ(bytes.size(), zmMaxDiscFileSize - 256);
}

TEST_F(DiscFileTest, MissingFilesAndFoldersAreNotRead) {
  std::vector<uint8_t> bytes;
  std::string why;
  EXPECT_FALSE(zmReadDiscFile((dir_ / "none.ssd").string(), bytes, why));
  EXPECT_FALSE(zmReadDiscFile(dir_.string(), bytes, why));
}

}  // namespace
