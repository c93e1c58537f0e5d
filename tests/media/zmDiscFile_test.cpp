// Reading disc image files with the size limit, each failure with its reason.
#include "media/zmDiscFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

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

  fs::path dir_;
};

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
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(zmReadDiscFile(dir_.string(), bytes, why));
  EXPECT_EQ(why, "it is a folder");
}

// A FIFO (or any file that is not a regular one) is refused by the open
// itself: the read never waits for a writer. Were it to wait, the test
// opens the other end after a while to let it go and fails.
TEST_F(DiscFileTest, AFifoIsRefusedAtOnceWithoutWaitingForAWriter) {
  const fs::path fifo = dir_ / "fifo.ssd";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<uint8_t> bytes = {7};
  std::string why;
  auto read = std::async(std::launch::async, [&] { return zmReadDiscFile(fifo.string(), bytes, why); });
  if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    read.wait();
    if (writer >= 0) ::close(writer);
    FAIL() << "the read waited for a writer at the FIFO's other end";
  }
  EXPECT_FALSE(read.get());
  EXPECT_EQ(why, "not a regular file");
  EXPECT_EQ(bytes, std::vector<uint8_t>{7});
  // A character device is no disc either.
  EXPECT_FALSE(zmReadDiscFile("/dev/null", bytes, why));
  EXPECT_EQ(why, "not a regular file");
}

TEST_F(DiscFileTest, AnUnreadableFileSaysPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const fs::path p = dir_ / "locked.ssd";
  Put(p, std::vector<uint8_t>(512, 1));
  ASSERT_EQ(::chmod(p.c_str(), 0), 0);
  std::vector<uint8_t> bytes;
  std::string why;
  EXPECT_FALSE(zmReadDiscFile(p.string(), bytes, why));
  EXPECT_EQ(why, "Permission denied");
}

}  // namespace
