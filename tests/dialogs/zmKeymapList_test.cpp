// Finding keymaps by name and saving the edited keymap into the list.
#include "dialogs/zmKeymapList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Keymap Named(const char* name, int bbc, std::vector<int> hostKeys) {
  Keymap keymap(name);
  keymap.keys[size_t(bbc)] = std::move(hostKeys);
  return keymap;
}

std::vector<Keymap> TwoKeymaps() { return {Named("default", 0x41, {0x1E}), Named("Games", 0x41, {0x2C})}; }

TEST(KeymapList, FindingByNameCountsCase) {
  const std::vector<Keymap> keymaps = TwoKeymaps();
  EXPECT_EQ(zmFindKeymap(keymaps, "Games"), 1);
  EXPECT_EQ(zmFindKeymap(keymaps, "games"), -1);
  EXPECT_EQ(zmFindKeymap(keymaps, ""), -1);
  EXPECT_EQ(zmFindKeymapToReplace(keymaps, "games"), 1);
  EXPECT_EQ(zmFindKeymapToReplace(keymaps, "arcade"), -1);
}

TEST(KeymapList, SavingANewNameAppendsACopyUnderThatName) {
  std::vector<Keymap> keymaps = TwoKeymaps();
  const Keymap edited = Named("default", 0x49, {0x1C, 0x9C});
  EXPECT_EQ(zmSaveKeymapAs(keymaps, edited, "Arcade"), "Arcade");
  ASSERT_EQ(keymaps.size(), 3u);
  EXPECT_EQ(keymaps[2].name, "Arcade");
  EXPECT_EQ(keymaps[2].keys, edited.keys);
  EXPECT_EQ(keymaps[0], TwoKeymaps()[0]);  // the keymap it was loaded from is untouched
}

TEST(KeymapList, SavingAnExistingNameReplacesOnlyThatKeymapsBindings) {
  std::vector<Keymap> keymaps = TwoKeymaps();
  const Keymap edited = Named("default", 0x49, {0x1C});
  EXPECT_EQ(zmSaveKeymapAs(keymaps, edited, "Games"), "Games");
  ASSERT_EQ(keymaps.size(), 2u);
  EXPECT_EQ(keymaps[1].keys, edited.keys);
  EXPECT_TRUE(keymaps[1].keys[0x41].empty());
  EXPECT_EQ(keymaps[0], TwoKeymaps()[0]);
}

TEST(KeymapList, ANameDifferingOnlyInCaseReplacesTheKeymapAndKeepsItsSpelling) {
  // The INI file's groups ignore case: a second "games" would be merged into
  // "Games" when saved, so the save goes to the existing keymap.
  std::vector<Keymap> keymaps = TwoKeymaps();
  const Keymap edited = Named("default", 0x49, {0x1C});
  EXPECT_EQ(zmSaveKeymapAs(keymaps, edited, "GAMES"), "Games");
  ASSERT_EQ(keymaps.size(), 2u);
  EXPECT_EQ(keymaps[1].name, "Games");
  EXPECT_EQ(keymaps[1].keys, edited.keys);
}

}  // namespace
