// Recognising ROM images by their contents, and the model B set a folder
// gives: BASIC, the preferred usable filing system and its interface.
#include "media/zmKnownRoms.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>

#include "testSupport.h"

namespace {

namespace fs = std::filesystem;

const zmKnownRom& Known(const std::string& name) {
  for (const zmKnownRom& rom : zmKnownRomTable())
    if (name == rom.name) return rom;
  throw std::runtime_error("no table entry " + name);
}

struct RealRom {
  const char* file;
  const char* name;
  zmRomRole role;
  const char* discInterface;
  bool usable;
};

const RealRom realRoms[] = {
    {"os12.rom", "OS 1.20", zmRomRole::Os, "", true},
    {"basic2.rom", "BBC BASIC II", zmRomRole::Language, "", true},
    {"dfs226.rom", "Acorn 1770 DFS 2.26", zmRomRole::FilingSystem, "acorn1770", true},
    {"chal103.rom", "Opus Challenger DFS 1.03", zmRomRole::FilingSystem, "chal256", true},
    {"dnfs120.rom", "Acorn DNFS 1.20", zmRomRole::FilingSystem, "", false},
    {"tube6502_110.rom", "6502 second processor client ROM 1.10", zmRomRole::Other, "", false},
    {"master/mos320.rom", "Master 128 MOS 3.20", zmRomRole::Os, "", false},
    {"master/basic4.rom", "BBC BASIC IV", zmRomRole::Language, "", false},
    {"master/dfs224.rom", "Master DFS 2.24", zmRomRole::FilingSystem, "", false},
    {"master/adfs150.rom", "Master ADFS 1.50", zmRomRole::FilingSystem, "", false},
    {"master/edit.rom", "Master Edit 1.00", zmRomRole::Language, "", false},
    {"master/view.rom", "Master View B3.0", zmRomRole::Language, "", false},
    {"master/viewsheet.rom", "Master ViewSheet B1.0", zmRomRole::Language, "", false},
    {"master/terminal.rom", "Master Terminal 1.20", zmRomRole::Language, "", false},
};

TEST(KnownRoms, EveryRealImageIsRecognisedWithItsRoleAndInterface) {
  ASSERT_EQ(zmKnownRomTable().size(), std::size(realRoms));
  for (const RealRom& real : realRoms) {
    const auto bytes = vornTest::ReadRom(real.file);
    if (!bytes) GTEST_SKIP() << "ROM image " << real.file << " not found in " << vornTest::RomsDir();
    const zmKnownRom* rom = zmIdentifyRom(*bytes);
    ASSERT_NE(rom, nullptr) << real.file;
    EXPECT_STREQ(rom->name, real.name);
    EXPECT_EQ(rom->role, real.role) << real.file;
    EXPECT_STREQ(rom->discInterface, real.discInterface) << real.file;
    EXPECT_EQ(rom->notUsable == nullptr, real.usable) << real.file;
    std::string error;
    EXPECT_EQ(zmIdentifyRomFile(vornTest::RomsDir() / real.file, error), rom) << real.file;
    EXPECT_EQ(error, "");
  }
  EXPECT_TRUE(zmRomDrives(Known("Opus Challenger DFS 1.03"), "chal256"));
  EXPECT_TRUE(zmRomDrives(Known("Opus Challenger DFS 1.03"), "chal512"));
  EXPECT_FALSE(zmRomDrives(Known("Opus Challenger DFS 1.03"), "acorn1770"));
  EXPECT_TRUE(zmRomDrives(Known("Acorn 1770 DFS 2.26"), "acorn1770"));
  EXPECT_FALSE(zmRomDrives(Known("Acorn 1770 DFS 2.26"), ""));
  EXPECT_FALSE(zmRomDrives(Known("Acorn DNFS 1.20"), ""));
}

TEST(KnownRoms, AFileThatCannotBeReadSaysWhy) {
  std::string error;
  EXPECT_EQ(zmIdentifyRomFile("/no/such/folder/os12.rom", error), nullptr);
  EXPECT_NE(error, "");
}

// A file of the right size is not taken for a ROM unless every byte agrees.
TEST(KnownRoms, ImagesOfTheRightSizeWithOtherContentsAreUnknown) {
  std::vector<uint8_t> image(16384, 0xFF);
  EXPECT_EQ(zmIdentifyRom(image), nullptr);
  EXPECT_EQ(zmIdentifyRom(std::vector<uint8_t>(2048, 0)), nullptr);
  EXPECT_EQ(zmIdentifyRom({}), nullptr);
  const auto os = vornTest::ReadRom("os12.rom");
  if (!os) GTEST_SKIP() << "ROM image os12.rom not found in " << vornTest::RomsDir();
  image = *os;
  image[0x1234] ^= 1;
  EXPECT_EQ(zmIdentifyRom(image), nullptr);
  image = *os;
  image.push_back(0);  // one byte too many
  EXPECT_EQ(zmIdentifyRom(image), nullptr);
  EXPECT_EQ(zmIdentifyRom(*os), &Known("OS 1.20"));
}

zmFoundRom Found(const char* path, const char* name) { return {path, &Known(name)}; }

TEST(KnownRoms, TheSetTakesTheOsBasicAndThePreferredUsableFilingSystem) {
  const struct {
    const char* what;
    std::vector<zmFoundRom> found;
    const char* fs;
    const char* discInterface;
  } cases[] = {
      {"the 1770 DFS before the Challenger, whatever the order",
       {Found("/r/chal.rom", "Opus Challenger DFS 1.03"), Found("/r/dfs.rom", "Acorn 1770 DFS 2.26")},
       "/r/dfs.rom", "acorn1770"},
      {"a 1770 DFS before DNFS", {Found("/r/a.rom", "Acorn DNFS 1.20"), Found("/r/b.rom", "Acorn 1770 DFS 2.26")},
       "/r/b.rom", "acorn1770"},
      {"the Challenger alone", {Found("/r/c.rom", "Opus Challenger DFS 1.03")}, "/r/c.rom", "chal256"},
      {"DNFS alone is no filing system", {Found("/r/a.rom", "Acorn DNFS 1.20")}, "", "none"},
      {"the Master's DFS is not used", {Found("/r/m/dfs224.rom", "Master DFS 2.24")}, "", "none"},
      {"the first copy of one image", {Found("/r/1.rom", "Acorn 1770 DFS 2.26"), Found("/r/2.rom", "Acorn 1770 DFS 2.26")},
       "/r/1.rom", "acorn1770"},
      {"nothing", {}, "", "none"},
  };
  for (const auto& c : cases) {
    const zmRomChoice choice = zmChooseRoms(c.found);
    EXPECT_EQ(choice.fs, fs::path(c.fs)) << c.what;
    EXPECT_EQ(choice.discInterface, c.discInterface) << c.what;
  }

  const zmRomChoice full = zmChooseRoms({Found("/r/m/mos320.rom", "Master 128 MOS 3.20"),
                                         Found("/r/m/basic4.rom", "BBC BASIC IV"), Found("/r/os.rom", "OS 1.20"),
                                         Found("/r/basic.rom", "BBC BASIC II"),
                                         Found("/r/chal.rom", "Opus Challenger DFS 1.03"),
                                         Found("/r/dfs.rom", "Acorn 1770 DFS 2.26")});
  EXPECT_EQ(full.os, fs::path("/r/os.rom"));
  EXPECT_EQ(full.basic, fs::path("/r/basic.rom"));
  EXPECT_EQ(full.fs, fs::path("/r/dfs.rom"));
  const std::map<std::string, fs::path> fsRoms{{"acorn1770", "/r/dfs.rom"}, {"chal256", "/r/chal.rom"}};
  EXPECT_EQ(full.fsRoms, fsRoms);
}

TEST(KnownRoms, AFolderScanFindsTheImagesInItAndOneLevelDown) {
  const fs::path roms = fs::absolute(vornTest::RomsDir()).lexically_normal();
  if (!fs::exists(roms / "os12.rom") || !fs::exists(roms / "master" / "mos320.rom"))
    GTEST_SKIP() << "ROM images not found in " << roms;
  const zmRomFolderScan scan = zmScanRomFolder(roms);
  EXPECT_EQ(scan.error, "");
  EXPECT_EQ(scan.found.size(), std::size(realRoms));
  EXPECT_TRUE(scan.unknown.empty());
  const zmRomChoice choice = zmChooseRoms(scan.found);
  EXPECT_EQ(choice.os, roms / "os12.rom");
  EXPECT_EQ(choice.basic, roms / "basic2.rom");
  EXPECT_EQ(choice.fs, roms / "dfs226.rom");
  EXPECT_EQ(choice.discInterface, "acorn1770");
}

TEST(KnownRoms, AFolderScanListsRomSizedStrangersAndSkipsTheRest) {
  std::string pattern = (fs::temp_directory_path() / "vorn-roms-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  auto write = [&](const fs::path& name, size_t size, uint8_t fill) {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << std::string(size, char(fill));
  };
  write("wrong.rom", 16384, 0x55);
  write("sub/also-wrong.bin", 2048, 0);
  write("readme.txt", 100, 'a');
  write("sub/deeper/hidden.rom", 16384, 0);  // two levels down: not looked at
  const zmRomFolderScan scan = zmScanRomFolder(dir);
  EXPECT_EQ(scan.error, "");
  EXPECT_TRUE(scan.found.empty());
  const std::vector<fs::path> unknown{dir / "sub" / "also-wrong.bin", dir / "wrong.rom"};
  EXPECT_EQ(scan.unknown, unknown);
  // The paths go into the settings as the absolute paths they are.
  EXPECT_EQ(zmScanRomFolder(dir / "sub" / ".." / ".").unknown, unknown);
  EXPECT_EQ(zmChooseRoms(scan.found).os, fs::path());

  EXPECT_NE(zmScanRomFolder(dir / "no-such-folder").error, "");
  EXPECT_NE(zmScanRomFolder(dir / "readme.txt").error, "");
  fs::remove_all(dir);
}

}  // namespace
