// Replacing whole files: every byte and the permissions kept, links followed,
// read-only files left alone, and after a failure or a kill at any step the
// folder holds the old file (or nothing) and no other file.
#include "media/zmFileReplace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

#include "testSupport.h"

namespace fs = std::filesystem;

namespace {

class FileReplaceTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) c = (c == '/') ? '-' : c;
    dir_ = fs::temp_directory_path() / ("vorn-replace-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    zmReplaceFileTestFaults = {};
    zmReplaceFileTestFaults.noUnnamedFiles = GetParam();
  }
  void TearDown() override {
    zmReplaceFileTestFaults = {};
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  void Put(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::set<std::string> Entries() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

// false: the unnamed-file route; true: the scratch-file fallback.
INSTANTIATE_TEST_SUITE_P(Routes, FileReplaceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ScratchFile" : "UnnamedFile"; });

TEST_P(FileReplaceTest, ReplacingKeepsEveryByteAndThePermissions) {
  const fs::path p = dir_ / "disc.ssd";
  Put(p, {1, 2, 3});
  ASSERT_EQ(::chmod(p.c_str(), 0600), 0);
  std::vector<uint8_t> image(204800);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7);
  std::string why;
  ASSERT_TRUE(zmReplaceFile(p.string(), image, why)) << why;
  EXPECT_EQ(*vornTest::ReadFile(p), image);
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), std::set<std::string>{"disc.ssd"});
}

TEST_P(FileReplaceTest, ANewFileGetsTheUmaskedModeAndAnEmptyFileWorks) {
  const mode_t old = ::umask(022);
  std::string why;
  const bool ok = zmReplaceFile((dir_ / "new.ini").string(), {}, why);
  ::umask(old);
  ASSERT_TRUE(ok) << why;
  EXPECT_EQ(fs::file_size(dir_ / "new.ini"), 0u);
  EXPECT_EQ(fs::status(dir_ / "new.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_P(FileReplaceTest, WritingThroughALinkReplacesTheFileItNames) {
  const fs::path real = dir_ / "real.ssd";
  const fs::path link = dir_ / "link.ssd";
  Put(real, {9});
  fs::create_symlink(real, link);
  std::string why;
  ASSERT_TRUE(zmReplaceFile(link.string(), std::vector<uint8_t>{4, 5}, why)) << why;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(*vornTest::ReadFile(real), (std::vector<uint8_t>{4, 5}));
}

TEST_P(FileReplaceTest, AReadOnlyFileIsNeverReplaced) {
  const fs::path p = dir_ / "locked.ssd";
  Put(p, {1, 2});
  ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  std::string why;
  EXPECT_FALSE(zmReplaceFile(p.string(), std::vector<uint8_t>{3}, why));
  EXPECT_EQ(why, "Permission denied");
  EXPECT_TRUE(zmIsReadOnlyFile(p.string()));
  EXPECT_EQ(*vornTest::ReadFile(p), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Entries(), std::set<std::string>{"locked.ssd"});
}

TEST_P(FileReplaceTest, AnUnwritableFolderGetsNoFileAtAll) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes every folder";
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  std::string why;
  EXPECT_FALSE(zmReplaceFile((dir_ / "vorn.ini").string(), std::vector<uint8_t>{1}, why));
  EXPECT_EQ(why, "Permission denied");
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_TRUE(Entries().empty());
}

TEST_P(FileReplaceTest, AFullDiscLeavesTheOldFileWhole) {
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
  const bool ok = zmReplaceFile(p.string(), std::vector<uint8_t>(204800, 0x11), why);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(*vornTest::ReadFile(p), good);
  EXPECT_EQ(Entries(), std::set<std::string>{"good.ssd"});
}

TEST_P(FileReplaceTest, WhatIsNotAFileIsNotReplaced) {
  const fs::path folder = dir_ / "a-folder.ssd";
  fs::create_directory(folder);
  std::string why;
  EXPECT_FALSE(zmReplaceFile(folder.string(), std::vector<uint8_t>{1}, why));
  EXPECT_EQ(why, "not a regular file");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(zmReplaceFile((dir_ / "missing" / "x.ssd").string(), std::vector<uint8_t>{1}, why));
  EXPECT_FALSE(zmReplaceFile("", std::vector<uint8_t>{1}, why));
  EXPECT_EQ(Entries(), std::set<std::string>{"a-folder.ssd"});
}

const zmReplaceStep kSteps[] = {zmReplaceStep::create, zmReplaceStep::write, zmReplaceStep::sync,
                                zmReplaceStep::link, zmReplaceStep::rename};

TEST_P(FileReplaceTest, AFailureAtAnyStepLeavesTheOldFileAndNothingElse) {
  for (const bool existing : {true, false}) {
    for (const zmReplaceStep step : kSteps) {
      SCOPED_TRACE(testing::Message() << "step " << int(step) << (existing ? " replacing" : " creating"));
      const fs::path p = dir_ / "disc.ssd";
      fs::remove(p);
      if (existing) Put(p, {1, 2, 3});
      zmReplaceFileTestFaults.failAt = step;
      std::string why;
      const bool ok = zmReplaceFile(p.string(), std::vector<uint8_t>(1000, 7), why);
      zmReplaceFileTestFaults.failAt = zmReplaceStep::none;
      // Steps a route does not take cannot fail it: the unnamed route
      // creating a file has no rename, the scratch route has no link.
      const bool stepTaken = GetParam() ? step != zmReplaceStep::link : (existing || step != zmReplaceStep::rename);
      if (!stepTaken) {
        EXPECT_TRUE(ok) << why;
        continue;
      }
      EXPECT_FALSE(ok);
      EXPECT_FALSE(why.empty());
      if (existing) {
        EXPECT_EQ(*vornTest::ReadFile(p), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(Entries(), std::set<std::string>{"disc.ssd"});
      } else {
        EXPECT_TRUE(Entries().empty());
      }
    }
  }
}

TEST_P(FileReplaceTest, AKillAtAnyStepLeavesTheOldFileAndAtMostOneScratchFileThatTheNextSaveRemoves) {
  const fs::path p = dir_ / "disc.ssd";
  const std::string scratch = fs::path(zmReplaceFileScratchName(p.string())).filename().string();
  for (const zmReplaceStep step : kSteps) {
    SCOPED_TRACE(testing::Message() << "step " << int(step));
    Put(p, {1, 2, 3});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      zmReplaceFileTestFaults.failAt = step;
      zmReplaceFileTestFaults.killThere = true;
      std::string why;
      zmReplaceFile(p.string(), std::vector<uint8_t>(1000, 7), why);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Killed: the old file. A step the route does not take: the whole new one.
    const std::vector<uint8_t> now = *vornTest::ReadFile(p);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(now, (std::vector<uint8_t>{1, 2, 3}));
    } else {
      EXPECT_EQ(now, std::vector<uint8_t>(1000, 7));
    }
    std::set<std::string> left = Entries();
    left.erase("disc.ssd");
    // Only the last step of a replacement can leave a named file behind.
    if (!left.empty()) {
      EXPECT_EQ(left, std::set<std::string>{scratch});
    }
    std::string why;
    ASSERT_TRUE(zmReplaceFile(p.string(), std::vector<uint8_t>{9}, why)) << why;
    EXPECT_EQ(Entries(), std::set<std::string>{"disc.ssd"});
  }
}

// A streamed file: the pieces and a header rewritten last.
bool Stream(const fs::path& p, std::string& why) {
  zmFileReplacer file;
  return file.Open(p.string(), why) && file.Write(std::vector<uint8_t>{0, 0, 3, 4}, why) &&
         file.Write(std::vector<uint8_t>(5000, 5), why) && file.Rewrite(0, std::vector<uint8_t>{1, 2}, why) &&
         file.Commit(why);
}

std::vector<uint8_t> Streamed() {
  std::vector<uint8_t> bytes(5004, 5);
  for (uint8_t i = 0; i < 4; ++i) bytes[i] = uint8_t(i + 1);
  return bytes;
}

TEST_P(FileReplaceTest, AStreamedFileTakesThePlaceOfTheOldOneOnlyWhenCommitted) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "replacing" : "creating");
    const fs::path p = dir_ / "sound.wav";
    fs::remove(p);
    if (existing) {
      Put(p, {9, 9});
      ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    }
    std::string why;
    {
      zmFileReplacer file;
      ASSERT_TRUE(file.Open(p.string(), why)) << why;
      ASSERT_TRUE(file.Write(std::vector<uint8_t>(100, 1), why)) << why;
      // Until the commit the target is as it was.
      const std::vector<uint8_t> before = existing ? std::vector<uint8_t>{9, 9} : std::vector<uint8_t>{};
      EXPECT_EQ(vornTest::ReadFile(p).value_or(std::vector<uint8_t>{}), before);
    }
    // Dropped without a commit: still as it was, and nothing else.
    const std::set<std::string> left = existing ? std::set<std::string>{"sound.wav"} : std::set<std::string>{};
    EXPECT_EQ(Entries(), left);
    ASSERT_TRUE(Stream(p, why)) << why;
    EXPECT_EQ(*vornTest::ReadFile(p), Streamed());
    EXPECT_EQ(Entries(), std::set<std::string>{"sound.wav"});
    if (existing) {
      EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms(0640));
    }
  }
}

TEST_P(FileReplaceTest, AStreamedFileFailingAtAnyStepLeavesTheOldFileAndNothingElse) {
  for (const bool existing : {true, false}) {
    for (const zmReplaceStep step : kSteps) {
      SCOPED_TRACE(testing::Message() << "step " << int(step) << (existing ? " replacing" : " creating"));
      const fs::path p = dir_ / "sound.wav";
      fs::remove(p);
      if (existing) Put(p, {1, 2, 3});
      zmReplaceFileTestFaults.failAt = step;
      std::string why;
      const bool ok = Stream(p, why);
      zmReplaceFileTestFaults.failAt = zmReplaceStep::none;
      const bool stepTaken = GetParam() ? step != zmReplaceStep::link : (existing || step != zmReplaceStep::rename);
      if (!stepTaken) {
        EXPECT_TRUE(ok) << why;
        EXPECT_EQ(*vornTest::ReadFile(p), Streamed());
        continue;
      }
      EXPECT_FALSE(ok);
      EXPECT_FALSE(why.empty());
      if (existing) {
        EXPECT_EQ(*vornTest::ReadFile(p), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(Entries(), std::set<std::string>{"sound.wav"});
      } else {
        EXPECT_TRUE(Entries().empty());
      }
    }
  }
}

TEST_P(FileReplaceTest, AStreamedFileIntoAMissingFolderSaysWhy) {
  zmFileReplacer file;
  std::string why;
  EXPECT_FALSE(file.Open((dir_ / "missing" / "s.wav").string(), why));
  EXPECT_EQ(why, "No such file or directory");
  // Later calls fail with the same reason instead of writing anywhere.
  EXPECT_FALSE(file.Write(std::vector<uint8_t>{1}, why));
  EXPECT_FALSE(file.Commit(why));
  EXPECT_EQ(why, "No such file or directory");
}

TEST_P(FileReplaceTest, ACharacterDeviceIsWrittenStraightByOutputsOnly) {
  std::string why;
  EXPECT_TRUE(zmWriteOutput("/dev/null", std::vector<uint8_t>(100, 1), why)) << why;
  EXPECT_TRUE(Stream("/dev/null", why)) << why;
  // What must replace a file whole (a disc image, a snapshot) still refuses a device.
  EXPECT_FALSE(zmReplaceFile("/dev/null", std::vector<uint8_t>{1}, why));
  EXPECT_EQ(why, "not a regular file");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A regular file given to zmWriteOutput is replaced as zmReplaceFile does.
  const fs::path p = dir_ / "ram.bin";
  Put(p, {1});
  ASSERT_TRUE(zmWriteOutput(p.string(), std::vector<uint8_t>{2, 3}, why)) << why;
  EXPECT_EQ(*vornTest::ReadFile(p), (std::vector<uint8_t>{2, 3}));
  EXPECT_EQ(Entries(), std::set<std::string>{"ram.bin"});
}

}  // namespace
