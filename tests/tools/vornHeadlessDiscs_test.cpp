// vorn-headless with discs, as a user runs it: the real OS 1.20, BASIC II
// and a 1770 disc filing system on the interface it was made for list a
// disc built here, load and run a BASIC program from it, boot a bootable
// disc with --autoboot and SAVE a program that --save-discs writes back.
// Skips, saying why, when the ROM images are absent.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "testSupport.h"
#include "tools/dfsDisc.h"
#include "tools/pngRead.h"
#include "tools/runTool.h"

namespace {

namespace fs = std::filesystem;
using vornTest::ShellQuote;

struct Setup {
  const char* interface;
  const char* filingSystem;       // the ROM made for that interface
  const char* writeProtectError;  // what it says when a SAVE meets a write-protected disc
};

// The BASIC program on the test disc: PRINT "DISC OK" and PRINT 6*7.
const std::vector<uint8_t> kHello =
    vornTest::BasicProgram({{10, "\xF1\"DISC OK\""}, {20, "\xF1" "6*7"}});

class HeadlessDiscTest : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    const fs::path roms = vornTest::RomsDir();
    for (const char* rom : {"os12.rom", "basic2.rom", GetParam().filingSystem}) {
      if (!fs::exists(roms / rom))
        GTEST_SKIP() << rom << " is needed in " << roms << " (set VORN_ROMS)";
    }
    dir_ = fs::temp_directory_path() / ("vorn-headless-discs-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(std::hash<std::string>{}(
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    machine_ = " --os " + ShellQuote((roms / "os12.rom").string()) + " --rom 15=" +
               ShellQuote((roms / "basic2.rom").string()) + " --rom 14=" +
               ShellQuote((roms / GetParam().filingSystem).string()) + " --interface " + GetParam().interface;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  vornTest::ToolResult Run(const std::string& args) {
    return vornTest::RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + machine_ + " " + args);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string PutDisc(const std::string& name, const std::vector<uint8_t>& image) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    return Path(name);
  }
  std::vector<uint8_t> TestDisc() {
    return vornTest::BuildDfsDisc("VORNTEST", {{"HELLO", 0x1900, 0x8023, kHello},
                                               {"DATA", 0x3000, 0x3000, std::vector<uint8_t>(600, 0xA5)}});
  }

  // The mode 7 screen of a RAM dump, row by row.
  static std::string Screen(const std::vector<uint8_t>& ram) {
    std::string text;
    for (int row = 0; row < 25; ++row) {
      std::string line;
      for (int i = 0; i < 40; ++i) line += char(ram[0x7C00 + row * 40 + i] & 0x7F);
      text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return text;
  }
  std::string RunAndShowScreen(const std::string& args) {
    const auto r = Run(args + " --dump-ram " + ShellQuote(Path("ram.bin")));
    EXPECT_EQ(r.status, 0) << r.output;
    output_ = r.output;
    auto ram = vornTest::ReadFile(Path("ram.bin"));
    return ram && ram->size() >= 0x8000 ? Screen(*ram) : std::string();
  }

  fs::path dir_;
  std::string machine_;
  std::string output_;
};

TEST_P(HeadlessDiscTest, CatListsTheDiscAndAnUnchangedImageIsNotWritten) {
  const std::string disc = PutDisc("test.ssd", TestDisc());
  fs::last_write_time(disc, fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto before = fs::last_write_time(disc);
  const std::string screen = RunAndShowScreen("--seconds 8 --mount0 " + ShellQuote(disc) + " --save-discs --type '*CAT\\n'");
  EXPECT_NE(screen.find("VORNTEST"), std::string::npos) << screen;
  EXPECT_NE(screen.find("HELLO"), std::string::npos) << screen;
  EXPECT_NE(screen.find("DATA"), std::string::npos) << screen;
  EXPECT_EQ(output_.find("saved drive"), std::string::npos) << output_;
  EXPECT_EQ(fs::last_write_time(disc), before);
  EXPECT_EQ(*vornTest::ReadFile(disc), TestDisc());
}

TEST_P(HeadlessDiscTest, ChainLoadsAndRunsABasicProgram) {
  const std::string disc = PutDisc("test.ssd", TestDisc());
  const std::string screen = RunAndShowScreen("--seconds 8 --mount0 " + ShellQuote(disc) + " --type 'CHAIN \"HELLO\"\\n'");
  EXPECT_NE(screen.find("\nDISC OK\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\n        42\n"), std::string::npos) << screen;
}

TEST_P(HeadlessDiscTest, AutobootBootsTheDiscInDriveZero) {
  const auto demo = vornTest::ReadFile(vornTest::DiscsDir() / "bs-wobble-colours.ssd");
  if (!demo) GTEST_SKIP() << "bs-wobble-colours.ssd is needed in " << vornTest::DiscsDir();
  const std::string disc = PutDisc("wobble.ssd", *demo);
  // Booted, the demo fills the screen with colour; without --autoboot the
  // machine stays at the white-on-black BASIC prompt. The boot includes the
  // drive motor's spin-up of 1.2 s.
  for (bool autoboot : {true, false}) {
    const auto r = Run("--seconds 6 --mount0 " + ShellQuote(disc) + (autoboot ? " --autoboot" : "") + " --png " +
                       ShellQuote(Path("f.png")));
    ASSERT_EQ(r.status, 0) << r.output;
    vornTest::Picture p;
    ASSERT_TRUE(vornTest::ReadPng(Path("f.png"), &p));
    const std::set<uint8_t> colours(p.colours.begin(), p.colours.end());
    if (autoboot) {
      EXPECT_GE(colours.size(), 6u) << "autoboot";
    } else {
      EXPECT_LE(colours.size(), 2u) << "no autoboot";
    }
  }
  EXPECT_EQ(*vornTest::ReadFile(disc), *demo);
}

TEST_P(HeadlessDiscTest, SavedProgramIsWrittenBackAndReloads) {
  const std::vector<uint8_t> original = TestDisc();
  const std::string disc = PutDisc("test.ssd", original);
  const auto r = Run("--seconds 10 --mount0 " + ShellQuote(disc) +
                     " --save-discs --type '10 PRINT \"SAVED\"\\nSAVE \"NEW\"\\n' --dump-ram " +
                     ShellQuote(Path("ram.bin")));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("saved drive 0 to " + disc), std::string::npos) << r.output;

  // The program's bytes in memory, from PAGE to TOP, are the new file.
  const auto ram = vornTest::ReadFile(Path("ram.bin"));
  ASSERT_TRUE(ram);
  const size_t page = size_t((*ram)[0x18]) << 8;
  const size_t top = (*ram)[0x12] | size_t((*ram)[0x13]) << 8;
  ASSERT_LT(page, top);
  const std::vector<uint8_t> program(ram->begin() + page, ram->begin() + top);

  const auto image = vornTest::ReadFile(disc);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->size(), 204800u);
  const auto files = vornTest::ReadDfsCatalogue(*image);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(vornTest::DfsTitle(*image), "VORNTEST");
  bool found = false;
  for (const auto& f : files) {
    if (f.name == "NEW") {
      found = true;
      EXPECT_EQ(f.data, program);
    } else {
      // The files that were there keep every byte.
      const auto old = vornTest::ReadDfsCatalogue(original);
      for (const auto& o : old) {
        if (o.name == f.name) {
          EXPECT_EQ(f.data, o.data) << f.name;
        }
      }
    }
  }
  EXPECT_TRUE(found);

  // The written image lists and runs the new file.
  const std::string screen =
      RunAndShowScreen("--seconds 10 --mount0 " + ShellQuote(disc) + " --type '*CAT\\nCHAIN \"NEW\"\\n'");
  EXPECT_NE(screen.find("NEW"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\nSAVED\n"), std::string::npos) << screen;
}

TEST_P(HeadlessDiscTest, AReadOnlyImageIsAWriteProtectedDiscThatIsReadButNeverWritten) {
  const std::string disc = PutDisc("locked.ssd", TestDisc());
  fs::permissions(disc, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string screen = RunAndShowScreen("--seconds 10 --mount0 " + ShellQuote(disc) +
                                              " --save-discs --type '*CAT\\n10 PRINT\\nSAVE \"NEW\"\\n'");
  EXPECT_NE(screen.find("HELLO"), std::string::npos) << screen;
  EXPECT_NE(screen.find(GetParam().writeProtectError), std::string::npos) << screen;
  EXPECT_EQ(output_.find("saved drive"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("not saved"), std::string::npos) << output_;
  EXPECT_EQ(*vornTest::ReadFile(disc), TestDisc());
}

TEST_P(HeadlessDiscTest, AChangedDiscWithoutSaveDiscsIsNamedAsNotSaved) {
  const std::string disc = PutDisc("test.ssd", TestDisc());
  const std::string other = PutDisc("other.ssd", TestDisc());
  const auto r = Run("--seconds 10 --mount0 " + ShellQuote(disc) + " --mount1 " + ShellQuote(other) +
                     " --type '10 PRINT\\nSAVE \"NEW\"\\n'");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("drive 0 changed and was not saved: " + disc), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("drive 1 changed"), std::string::npos) << r.output;  // drive 1 was only read
  EXPECT_EQ(*vornTest::ReadFile(disc), TestDisc());
}

// A snapshot's changed disc belongs to the file it came from, as in the
// desktop program: a disc mounted for the run that loads it is replaced by
// the snapshot's and never written, and without --save-discs the changed
// disc is named as not saved.
TEST_P(HeadlessDiscTest, ASnapshotsChangedDiscIsSavedToItsOwnFileOnly) {
  const std::string disc = PutDisc("test.ssd", TestDisc());
  const std::string other = PutDisc("other.ssd", TestDisc());
  const std::string state = Path("changed.vsnap");
  const auto saved = Run("--seconds 10 --mount0 " + ShellQuote(disc) + " --type '10 PRINT\nSAVE \"NEW\"\n' --save-state " +
                         ShellQuote(state));
  ASSERT_EQ(saved.status, 0) << saved.output;
  ASSERT_NE(saved.output.find("drive 0 changed and was not saved: " + disc), std::string::npos) << saved.output;
  ASSERT_EQ(*vornTest::ReadFile(disc), TestDisc());

  const auto kept = Run("--seconds 0.1 --load-state " + ShellQuote(state));
  EXPECT_EQ(kept.status, 0) << kept.output;
  EXPECT_NE(kept.output.find("drive 0 changed and was not saved: " + disc + " (--save-discs writes it back)"),
            std::string::npos)
      << kept.output;
  EXPECT_EQ(*vornTest::ReadFile(disc), TestDisc());

  const auto written =
      Run("--seconds 0.1 --load-state " + ShellQuote(state) + " --mount0 " + ShellQuote(other) + " --save-discs");
  EXPECT_EQ(written.status, 0) << written.output;
  EXPECT_NE(written.output.find("--mount0 \"" + other + "\": the snapshot's discs replace it in the drives; it is "
                                "not written"),
            std::string::npos)
      << written.output;
  EXPECT_NE(written.output.find("saved drive 0 to " + disc), std::string::npos) << written.output;
  EXPECT_EQ(*vornTest::ReadFile(other), TestDisc());
  const auto image = vornTest::ReadFile(disc);
  ASSERT_TRUE(image);
  bool found = false;
  for (const auto& f : vornTest::ReadDfsCatalogue(*image)) found = found || f.name == "NEW";
  EXPECT_TRUE(found);
}

// --report json gives each logical drive its own figures: reading the
// second side of the disc in drive 0 counts for drive 2, not drive 0.
TEST_P(HeadlessDiscTest, TheReportCountsTheSecondSideAsDriveTwo) {
  const std::vector<uint8_t> front = TestDisc();
  const std::vector<uint8_t> back =
      vornTest::BuildDfsDisc("BACKSIDE", {{"OTHER", 0x3000, 0x3000, std::vector<uint8_t>(300, 0x5A)}});
  std::vector<uint8_t> dsd;  // the tracks of the two sides interleaved
  for (size_t track = 0; track < 80; ++track) {
    for (const std::vector<uint8_t>* side : {&front, &back})
      dsd.insert(dsd.end(), side->begin() + ptrdiff_t(track * 2560), side->begin() + ptrdiff_t((track + 1) * 2560));
  }
  const std::string disc = PutDisc("both.dsd", dsd);
  const std::string screen =
      RunAndShowScreen("--seconds 8 --mount0 " + ShellQuote(disc) + " --report json --type '*CAT 2\n'");
  EXPECT_NE(screen.find("BACKSIDE"), std::string::npos) << screen;
  EXPECT_TRUE(std::regex_search(output_, std::regex(R"("drive": 2, "reading_seconds": 0\.[0-9]*[1-9])"))) << output_;
  EXPECT_NE(output_.find(R"("drive": 0, "reading_seconds": 0.000)"), std::string::npos) << output_;
}

INSTANTIATE_TEST_SUITE_P(Interfaces, HeadlessDiscTest,
                         ::testing::Values(Setup{"acorn1770", "dfs226.rom", "Disc read only"},
                                           Setup{"chal256", "chal103.rom", "Disk fault 40"},
                                           Setup{"chal512", "chal103.rom", "Disk fault 40"}),
                         [](const auto& info) { return std::string(info.param.interface); });

// Disc options without a machine to run: bad input exits with status 2 and
// a clear message, and nothing is written.
TEST(HeadlessDiscOptions, BadDiscArgumentsExitWithStatusTwo) {
  const fs::path dir = fs::temp_directory_path() / ("vorn-headless-discargs-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto put = [&](const std::string& name, size_t size) {
    std::ofstream((dir / name).string(), std::ios::binary) << std::string(size, '\0');
    return ShellQuote((dir / name).string());
  };
  const std::string odd = put("odd.ssd", 1000), zip = put("disc.zip", 1024), sdd = put("wrong.sdd", 204800),
                    dsd = put("two.dsd", 409600), ssd = put("one.ssd", 102400);
  fs::create_symlink(dir / "one.ssd", dir / "link.ssd");
  const std::string link = ShellQuote((dir / "link.ssd").string());
  ASSERT_EQ(::mkfifo((dir / "fifo.ssd").c_str(), 0600), 0);
  const std::string fifo = ShellQuote((dir / "fifo.ssd").string());
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--interface floppy", "unknown disc interface 'floppy'"},
      {"--mount0", "needs a value"},
      {"--mount4 " + ssd, "unknown option"},
      {"--mount0 " + odd, "Failed to load drive 0 from"},
      {"--mount1 " + zip, "Cannot determine disc format of file"},
      {"--mount0 " + sdd, "Cannot determine disc format of file"},
      {"--mount0 /nonexistent/x.ssd", "Failed to load"},
      {"--mount0 " + fifo, "Failed to load \"" + (dir / "fifo.ssd").string() + "\" (not a regular file)"},
      {"--mount1 /dev/null", "(not a regular file)"},
      {"--mount0 " + dsd + " --mount2 " + ssd, "already holds the second side"},
      {"--mount2 " + ssd + " --mount0 " + dsd, "already holds the second side"},
      {"--mount0 " + ssd + " --mount2 " + dsd, "also needs drive 0, which holds the image of --mount0"},
      {"--mount0 " + ssd + " --mount0 " + ssd, "given twice"},
      {"--mount0 " + ssd + " --mount1 " + ssd, "is already in drive 0; one image file cannot be in two drives"},
      {"--mount0 " + dsd + " --mount1 " + dsd, "is already in drive 0"},
      {"--mount3 " + ssd + " --mount1 " + link, "is already in drive 1"},
  };
  for (const Case& c : cases) {
    // A run that waited on a file would end by the timeout with status 124.
    const auto r =
        vornTest::RunTool("timeout 20 " + ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 1 " + c.args);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
  }
  EXPECT_EQ(fs::file_size(dir / "odd.ssd"), 1000u);
  fs::remove_all(dir);
}

// An image that cannot be used is named in one message, prefixed as the
// runner's others are, with the reason on the same line.
TEST(HeadlessDiscOptions, AnUnusableImageIsOneMessageWithItsReason) {
  const fs::path dir = fs::temp_directory_path() / ("vorn-headless-discreason-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream((dir / "odd.ssd").string(), std::ios::binary) << std::string(1000, '\0');
  std::ofstream((dir / "odd.dsd").string(), std::ios::binary) << std::string(300, '\0');
  std::ofstream((dir / "huge.ssd").string(), std::ios::binary);
  fs::resize_file(dir / "huge.ssd", 16u * 1024 * 1024);
  const std::string missing = (dir / "missing.ssd").string();
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--mount0 " + ShellQuote((dir / "odd.ssd").string()),
       "Failed to load drive 0 from \"" + (dir / "odd.ssd").string() + "\" (not a multiple of 256 bytes)"},
      {"--mount1 " + ShellQuote((dir / "odd.dsd").string()),
       "Failed to load drives 1+3 from \"" + (dir / "odd.dsd").string() + "\" (not a multiple of 256 bytes)"},
      {"--mount0 " + ShellQuote((dir / "huge.ssd").string()),
       "Failed to load \"" + (dir / "huge.ssd").string() + "\" (the file is 16 MB or larger)"},
      {"--mount0 " + ShellQuote(missing), "Failed to load \"" + missing + "\" (No such file or directory)"},
  };
  for (const Case& c : cases) {
    const auto r = vornTest::RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 1 " + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.output, "vorn-headless: " + c.message + "\n") << c.args;
  }
  EXPECT_EQ(fs::file_size(dir / "odd.ssd"), 1000u);
  fs::remove_all(dir);
}

}  // namespace
