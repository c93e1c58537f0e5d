// The Quickstart scan: disc images found by extension, pairs of single-sided
// images joined, nested folders searched, link loops followed only once.
#include "dialogs/zmQuickstartScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "wxTestSupport.h"

namespace {

namespace fs = std::filesystem;
using vornTest::ScratchDir;

struct Listed {
  std::string display, first, second;  // file names without folders
  bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& l, std::ostream* os) { *os << "{" << l.display << ", " << l.first << ", " << l.second << "}"; }

std::vector<Listed> Describe(const std::vector<zmGameEntry>& games) {
  std::vector<Listed> listed;
  for (const zmGameEntry& game : games) {
    EXPECT_EQ(game.doubleSided, game.secondFile.IsOk()) << game.display;
    listed.push_back({std::string(game.display.utf8_str()), std::string(game.file.GetFullName().utf8_str()),
                      game.doubleSided ? std::string(game.secondFile.GetFullName().utf8_str()) : ""});
  }
  return listed;
}

wxFileName DirOf(const fs::path& path) { return wxFileName::DirName(wxString(path.string())); }

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  vornTest::WriteText(path, "");
}

TEST(QuickstartScan, OneFoldersFilesArePairedByTheirNames) {
  struct Case {
    std::vector<std::string> files;
    std::vector<Listed> expected;
  };
  const Case cases[] = {
      {{"Space_b.ssd", "Space_a.ssd"}, {{"Space_a (DS)", "Space_a.ssd", "Space_b.ssd"}}},
      {{"Game-1.ssd", "Game-0.SSD"}, {{"Game-0 (DS)", "Game-0.SSD", "Game-1.ssd"}}},  // extensions in lower case
      {{"Game_0.ssd", "Game-1.ssd"}, {{"Game-1", "Game-1.ssd", ""}, {"Game_0", "Game_0.ssd", ""}}},
      {{"Game_a.dsd", "Game_b.dsd"}, {{"Game_a", "Game_a.dsd", ""}, {"Game_b", "Game_b.dsd", ""}}},
      {{"Game_a.ssd", "Game_B.ssd"}, {{"Game_a", "Game_a.ssd", ""}, {"Game_B", "Game_B.ssd", ""}}},
      {{"Disk_A.adm", "Disk_B.adm"}, {{"Disk_A (DS)", "Disk_A.adm", "Disk_B.adm"}}},
      {{"Ds_a.sdd", "Ds_b.sdd"}, {{"Ds_a (DS)", "Ds_a.sdd", "Ds_b.sdd"}}},
      {{"x_c.ssd", "x_b.ssd", "x_a.ssd"}, {{"x_a (DS)", "x_a.ssd", "x_b.ssd"}, {"x_c", "x_c.ssd", ""}}},
      {{"Game_a.ssd", "Game_b.bbc"}, {{"Game_a", "Game_a.ssd", ""}, {"Game_b", "Game_b.bbc", ""}}},
      {{"_a.ssd", "_b.ssd"}, {{"_a", "_a.ssd", ""}, {"_b", "_b.ssd", ""}}},  // names too short
      // A lone first side next to another game's second side is no pair.
      {{"Alpha_a.ssd", "Betaa_b.ssd"}, {{"Alpha_a", "Alpha_a.ssd", ""}, {"Betaa_b", "Betaa_b.ssd", ""}}},
      {{"readme.txt", "game.zip", "Elite.SSD", "disc.img", "hd.adl", "Notes", "a.ddd"},
       {{"a", "a.ddd", ""}, {"disc", "disc.img", ""}, {"Elite", "Elite.SSD", ""}, {"hd", "hd.adl", ""}}},
  };
  for (const Case& c : cases) {
    ScratchDir scratch;
    for (const std::string& name : c.files) Touch(scratch.Path() / name);
    EXPECT_EQ(Describe(zmScanGameDirectories({DirOf(scratch.Path())})), c.expected)
        << ::testing::PrintToString(c.files);
  }
}

TEST(QuickstartScan, EntriesKeepTheFileTheirNameAndLowerCaseExtension) {
  ScratchDir scratch;
  Touch(scratch.Path() / "Repton_a.SSD");
  Touch(scratch.Path() / "Repton_b.SSD");
  const std::vector<zmGameEntry> games = zmScanGameDirectories({DirOf(scratch.Path())});
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].name, "Repton_a");
  EXPECT_EQ(games[0].ext, "ssd");
  EXPECT_TRUE(games[0].doubleSided);
  EXPECT_EQ(games[0].file.GetFullPath(), wxString((scratch.Path() / "Repton_a.SSD").string()));
  EXPECT_EQ(games[0].secondFile.GetFullPath(), wxString((scratch.Path() / "Repton_b.SSD").string()));
}

TEST(QuickstartScan, NestedFoldersAreSearchedAfterTheFoldersOwnGames) {
  ScratchDir scratch;
  Touch(scratch.Path() / "top.ssd");
  Touch(scratch.Path() / "arcade" / "deeper" / "deepest" / "Deep_b.ssd");
  Touch(scratch.Path() / "arcade" / "deeper" / "deepest" / "Deep_a.ssd");
  Touch(scratch.Path() / "arcade" / "Zap.dsd");
  // The scan is silent: nothing of it goes to standard output.
  ::testing::internal::CaptureStdout();
  const std::vector<zmGameEntry> games = zmScanGameDirectories({DirOf(scratch.Path())});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Describe(games),
            (std::vector<Listed>{{"top", "top.ssd", ""}, {"Zap", "Zap.dsd", ""}, {"Deep_a (DS)", "Deep_a.ssd", "Deep_b.ssd"}}));
}

TEST(QuickstartScan, ALinkBackIntoTheTreeIsNotFollowedAgainSoTheScanEnds) {
  ScratchDir scratch;
  Touch(scratch.Path() / "one.ssd");
  Touch(scratch.Path() / "sub" / "two.ssd");
  std::error_code error;
  fs::create_directory_symlink(scratch.Path(), scratch.Path() / "sub" / "back", error);
  if (error) GTEST_SKIP() << "cannot make a directory link here: " << error.message();
  fs::create_directory_symlink(scratch.Path() / "sub", scratch.Path() / "sub" / "self", error);
  ASSERT_FALSE(error);
  EXPECT_EQ(Describe(zmScanGameDirectories({DirOf(scratch.Path())})),
            (std::vector<Listed>{{"one", "one.ssd", ""}, {"two", "two.ssd", ""}}));
}

TEST(QuickstartScan, DirectoriesAreScannedInListOrderAndMissingOnesGiveNothing) {
  ScratchDir first, second;
  Touch(first.Path() / "zz.ssd");
  Touch(second.Path() / "aa.ssd");
  EXPECT_EQ(Describe(zmScanGameDirectories(
                {DirOf(first.Path()), DirOf(first.Path() / "missing"), DirOf(second.Path())})),
            (std::vector<Listed>{{"zz", "zz.ssd", ""}, {"aa", "aa.ssd", ""}}));
}

}  // namespace
