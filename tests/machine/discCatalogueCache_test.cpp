// The filing systems keep the catalogue of the disc they last read in memory
// and, for the same drive, read it again only once the drive's motor has
// stopped (the WD1770's status bit 7). With the real OS 1.20, BASIC II and
// each 1770 filing system: a program that overwrites the DFS's copy after a
// *LOAD (as a game keeps its variables there), and a disc changed in the
// drive, are saved to without losing the files already on the disc. (*CAT
// leaves no usable copy: DFS 2.26 marks it stale after listing it.) Skips,
// saying why, when the ROM images are absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/bbcDisc.h"
#include "machine/bbcFdc.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"
#include "machine/bbcTyping.h"
#include "machine/machineTestConfigs.h"
#include "testSupport.h"
#include "tools/dfsDisc.h"

namespace {

constexpr int32_t kSecond = 2000000;

struct FilingSystem {
  const char* interface;
  const char* rom;
  bool catalogueAtE00;  // its copy of the catalogue is at &0E00-&0FFF (the Challenger's is in its own RAM)
};

class DiscCatalogueCache : public ::testing::TestWithParam<FilingSystem> {
 protected:
  void SetUp() override {
    for (const char* rom : {"os12.rom", "basic2.rom", GetParam().rom}) {
      if (!vornTest::ReadRom(rom)) GTEST_SKIP() << rom << " is needed in " << vornTest::RomsDir() << " (set VORN_ROMS)";
    }
    bbcMachineConfig config;
    config.osRom = *vornTest::ReadRom("os12.rom");
    config.banks[15].bytes = *vornTest::ReadRom("basic2.rom");
    config.banks[14].bytes = *vornTest::ReadRom(GetParam().rom);
    config.discInterface = GetParam().interface;
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
    bbcMachine::Create();
    bbcMachine::Setup(config);
    Run(kSecond);  // the OS and BASIC are up
  }
  void TearDown() override {
    bbcFdc::Install(nullptr);
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
  }

  void Run(int32_t cycles) { vornMachineTest::RunTyping(cycles, typist_, nextPoll_); }
  // Types the text, then lets the machine run on for `after` cycles.
  void Type(const std::string& text, int32_t after) {
    std::string error;
    ASSERT_TRUE(typist_.SetText(text, &error)) << error;
    for (int i = 0; i < 100 && !typist_.Done(); ++i) Run(kSecond / 10);
    ASSERT_TRUE(typist_.Done()) << text;
    Run(after);
  }
  bool MotorOn() { return (bbcFdc::ReadRegister(bbcFdc::Installed()->controllerBase) & 0x80) != 0; }

  static std::vector<uint8_t> Block(uint8_t salt, size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 7 + salt);
    return bytes;
  }
  static std::vector<uint8_t> DiscA() {
    return vornTest::BuildDfsDisc("FIRST", {{"ALPHA", 0x3000, 0x3000, Block(1, 700)},
                                            {"BETA", 0x4000, 0x4000, Block(2, 300)},
                                            {"GAMMA", 0x5000, 0x5000, Block(3, 1000)}});
  }
  static std::vector<uint8_t> DiscB() {
    return vornTest::BuildDfsDisc("SECOND", {{"DELTA", 0x3000, 0x3000, Block(4, 900)}});
  }
  static std::vector<uint8_t> DiscInDrive0() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(bbcDisc::SaveSingle(0, bytes));
    return bytes;
  }

  // The disc holds every file of `before`, each with its own bytes, the new
  // file NEW with the 256 bytes at &3000, and the title of `before`.
  static void ExpectFilesKeptAndNewAdded(const std::vector<uint8_t>& disc, const std::vector<uint8_t>& before,
                                         const std::vector<uint8_t>& saved) {
    const auto files = vornTest::ReadDfsCatalogue(disc);
    EXPECT_EQ(vornTest::DfsTitle(disc), vornTest::DfsTitle(before));
    const auto old = vornTest::ReadDfsCatalogue(before);
    ASSERT_EQ(files.size(), old.size() + 1);
    for (const auto& o : old) {
      bool found = false;
      for (const auto& f : files) {
        if (f.name != o.name) continue;
        found = true;
        EXPECT_EQ(f.data, o.data) << o.name;
      }
      EXPECT_TRUE(found) << o.name << " is no longer listed";
    }
    bool added = false;
    for (const auto& f : files) {
      if (f.name != "NEW") continue;
      added = true;
      EXPECT_EQ(f.data, saved);
    }
    EXPECT_TRUE(added);
  }

  bbcTypist typist_;
  int32_t nextPoll_ = 0;
};

// As a game does that keeps its variables where the DFS keeps the
// catalogue: the copy is overwritten after a load, the motor stops, and the
// save must read the catalogue from the disc again.
TEST_P(DiscCatalogueCache, AProgramOverwritingTheCachedCatalogueSavesWithoutHarm) {
  if (!GetParam().catalogueAtE00) GTEST_SKIP() << GetParam().rom << " keeps its catalogue outside main RAM";
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, DiscA()));
  Type("*LOAD BETA\n", 3 * kSecond);
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(bbcRam + 0xE00), 5), "FIRST") << "no catalogue at &0E00";
  const std::vector<uint8_t> saved = Block(9, 256);
  std::copy(saved.begin(), saved.end(), bbcRam + 0x3000);
  for (int a = 0xE00; a < 0x1000; ++a) bbcRam[a] = uint8_t(a ^ 0x5A);  // the program's own data
  Run(3 * kSecond);
  EXPECT_FALSE(MotorOn()) << "the motor still runs 3 s after the last command";
  Type("*SAVE NEW 3000 3100\n", 4 * kSecond);
  ExpectFilesKeptAndNewAdded(DiscInDrive0(), DiscA(), saved);
}

// A disc changed in the drive once the motor has stopped is read afresh:
// its files are found, and a save goes into its own catalogue, not into the
// one of the disc before it.
TEST_P(DiscCatalogueCache, ADiscChangedInTheDriveKeepsItsOwnCatalogue) {
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, DiscA()));
  Type("*LOAD BETA\n", 5 * kSecond);
  EXPECT_FALSE(MotorOn()) << "the motor still runs 5 s after the load began";
  bbcDisc::Unload(0);
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, DiscB()));
  Run(kSecond);
  Type("*LOAD DELTA\n", 3 * kSecond);
  const std::vector<uint8_t> delta = Block(4, 900);
  EXPECT_TRUE(std::equal(delta.begin(), delta.end(), bbcRam + 0x3000)) << "DELTA was not loaded from the new disc";
  Type("*SAVE NEW 3000 3100\n", 4 * kSecond);
  ExpectFilesKeptAndNewAdded(DiscInDrive0(), DiscB(), std::vector<uint8_t>(delta.begin(), delta.begin() + 256));
}

INSTANTIATE_TEST_SUITE_P(FilingSystems, DiscCatalogueCache,
                         ::testing::Values(FilingSystem{"acorn1770", "dfs226.rom", true},
                                           FilingSystem{"chal256", "chal103.rom", false}),
                         [](const auto& info) { return std::string(info.param.interface); });

}  // namespace
