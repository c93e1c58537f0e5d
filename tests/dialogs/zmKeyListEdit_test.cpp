// Editing one BBC key's host key list: toggling keys as they are pressed and
// storing the edited list with the modified rule.
#include "dialogs/zmKeyListEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kA = 0x1E, kEnter = 0x1C, kKpEnter = 0x9C, kLeftShift = 0x2A, kRightShift = 0x36;

struct Presses {
  uint8_t keys[256];
  Presses(std::initializer_list<int> codes) {
    std::memset(keys, 0, sizeof keys);
    for (int code : codes) keys[code] = 1;
  }
};

TEST(KeyListToggle, PressingAddsAtTheEndAndPressingAgainRemovesTheFirstOccurrence) {
  std::vector<int> list{kEnter, kA, kEnter};
  zmToggleHostKey(list, kEnter);
  EXPECT_EQ(list, (std::vector<int>{kA, kEnter}));
  zmToggleHostKey(list, kKpEnter);
  EXPECT_EQ(list, (std::vector<int>{kA, kEnter, kKpEnter}));
}

TEST(KeyListToggle, NewPressesOfOnePollAreTakenInAscendingCodeOrder) {
  std::vector<int> list;
  EXPECT_FALSE(zmToggleNewKeyPresses(list, Presses{}.keys));
  EXPECT_TRUE(list.empty());

  EXPECT_TRUE(zmToggleNewKeyPresses(list, Presses{kA}.keys));
  EXPECT_TRUE(zmToggleNewKeyPresses(list, Presses{kEnter}.keys));
  EXPECT_EQ(list, (std::vector<int>{kA, kEnter}));  // press order across polls

  std::vector<int> together;
  EXPECT_TRUE(zmToggleNewKeyPresses(together, Presses{kA, kEnter, 0xFF}.keys));
  EXPECT_EQ(together, (std::vector<int>{kEnter, kA, 0xFF}));

  EXPECT_TRUE(zmToggleNewKeyPresses(list, Presses{kA}.keys));
  EXPECT_EQ(list, (std::vector<int>{kEnter}));
}

TEST(KeyListStore, ModifiedFlagAndStoredOrderFollowTheLengthRule) {
  struct Case {
    const char* what;
    std::vector<int> stored, returned, expected;
    bool modified;
  };
  const Case cases[] = {
      {"keys added to an empty list keep press order", {}, {kA, kEnter}, {kA, kEnter}, true},
      {"a key removed keeps the others' order", {kRightShift, kLeftShift, kA}, {kRightShift, kA}, {kRightShift, kA},
       true},
      {"nothing pressed: unchanged, stored sorted", {kKpEnter, kEnter}, {kKpEnter, kEnter}, {kEnter, kKpEnter}, false},
      {"removed and re-added: same keys, no change", {kEnter, kKpEnter}, {kKpEnter, kEnter}, {kEnter, kKpEnter},
       false},
      {"one removed, another added: sorted and modified", {kKpEnter, kEnter}, {kKpEnter, kA}, {kA, kKpEnter}, true},
      {"empty stays empty", {}, {}, {}, false},
      {"a duplicate removed", {kA, kA}, {kA}, {kA}, true},
  };
  for (const Case& c : cases) {
    std::vector<int> stored = c.stored;
    EXPECT_EQ(zmStoreSelectedKeys(stored, c.returned), c.modified) << c.what;
    EXPECT_EQ(stored, c.expected) << c.what;
  }
}

}  // namespace
