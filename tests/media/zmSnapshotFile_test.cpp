// Reading snapshot files with their one size check, and the files a killed
// save left behind going at the file's next use, whichever reader opens it.
#include "media/zmSnapshotFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "media/zmDiscFile.h"
#include "media/zmFileReplace.h"
#include "media/zmTapeImage.h"

namespace fs = std::filesystem;

namespace {

class SnapshotFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn-snapfile-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    zmReplaceFileTestFaults = {};
  }
  void TearDown() override {
    zmReplaceFileTestFaults = {};
    fs::remove_all(dir_);
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(SnapshotFileTest, OneCheckRefusesWhatCannotBeASnapshotWithItsReason) {
  const std::string big = Put("big.vsnap", "");
  fs::resize_file(big, zmMaxSnapshotFileSize);  // sparse: no 64 MB written
  const std::string justFits = Put("fits.vsnap", "");
  fs::resize_file(justFits, zmMaxSnapshotFileSize - 1);
  fs::create_directory(dir_ / "folder.vsnap");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.vsnap").c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool read;
    const char* why;
  };
  const Case cases[] = {
      {big, false, "the file is too large to be a snapshot (64 MB or larger)"},
      {justFits, true, ""},
      {Put("small.vsnap", "abc"), true, ""},
      {(dir_ / "none.vsnap").string(), false, "No such file or directory"},
      {(dir_ / "folder.vsnap").string(), false, "it is a folder"},
      {(dir_ / "fifo.vsnap").string(), false, "not a regular file"},  // refused at once, never waited on
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_EQ(zmReadSnapshotFile(c.path, bytes, why), c.read) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
    if (c.read) {
      EXPECT_EQ(bytes.size(), fs::file_size(c.path)) << c.path;
    }
  }
}

// A save killed between naming its new file and the rename leaves the
// hidden scratch file; the next reader of the file removes it, and the
// file itself stays as it was.
TEST_F(SnapshotFileTest, TheLeftoverOfAKilledSaveGoesWhenTheFileIsNextOpened) {
  using Reader = std::function<void(const std::string&)>;
  const std::pair<const char*, Reader> readers[] = {
      {"disc image", [](const std::string& p) { std::vector<uint8_t> b; std::string w; zmReadDiscFile(p, b, w); }},
      {"snapshot", [](const std::string& p) { std::vector<uint8_t> b; std::string w; zmReadSnapshotFile(p, b, w); }},
      {"tape image", [](const std::string& p) { zmTapeImage t; std::string e; zmReadTapeFile(p, t, e); }},
  };
  for (const bool throughLink : {false, true}) {
    for (const auto& [what, read] : readers) {
      SCOPED_TRACE(std::string(what) + (throughLink ? " through a link" : ""));
      const std::string file = Put("user.file", "old contents");
      const std::string scratch = zmReplaceFileScratchName(file);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        zmReplaceFileTestFaults.failAt = zmReplaceStep::rename;
        zmReplaceFileTestFaults.killThere = true;
        std::string why;
        zmReplaceFile(file, std::vector<uint8_t>(100, 7), why);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status));
      ASSERT_TRUE(fs::exists(scratch));

      std::string opened = file;
      if (throughLink) {
        opened = (dir_ / "link").string();
        fs::remove(opened);
        fs::create_symlink(file, opened);
      }
      read(opened);
      EXPECT_FALSE(fs::exists(scratch));
      std::ifstream in(file);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents");
    }
  }
}

// Only a file (or a link) of the scratch name is removed.
TEST_F(SnapshotFileTest, AFolderOfTheScratchNameIsLeftAlone) {
  const std::string file = Put("user.file", "x");
  fs::create_directory(zmReplaceFileScratchName(file));
  zmRemoveReplaceLeftover(file);
  EXPECT_TRUE(fs::is_directory(zmReplaceFileScratchName(file)));
}

}  // namespace
