// The on-screen BBC keyboard: six rows of keys with their widths, every named
// BBC key present, and the button labels.
#include "dialogs/zmKeyboardLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialogs/zmKeymap.h"

namespace {

TEST(KeyboardLayout, RowsHaveTheirKeysAndWidths) {
  const auto& rows = zmGetKeyboardLayout();
  struct Row {
    size_t keys;
    int units;
  };
  const Row expected[zmKeyboardRowCount] = {{12, 27}, {16, 32}, {16, 33}, {15, 32}, {15, 32}, {2, 24}};
  for (int r = 0; r < zmKeyboardRowCount; ++r) {
    int units = 0;
    for (const zmKeyLayoutEntry& key : rows[r]) units += key.width;
    EXPECT_EQ(rows[r].size(), expected[r].keys) << "row " << r + 1;
    EXPECT_EQ(units, expected[r].units) << "row " << r + 1;
  }
  EXPECT_TRUE(rows[0][0].IsBlank());
  EXPECT_EQ(rows[0][0].width, 5);
  EXPECT_TRUE(rows[5][0].IsBlank());
  EXPECT_EQ(rows[5][0].width, 8);
  EXPECT_EQ(zmKeyLayoutCode(rows[5][1]), 0x62);  // space
  EXPECT_EQ(rows[5][1].width, 16);
  EXPECT_EQ(zmKeyLayoutCode(rows[0][0]), 0xFF);
}

TEST(KeyboardLayout, EveryNamedBbcKeyHasAButtonAndBothShiftsEditOneKey) {
  std::set<int> named, shown;
  for (int code = 0; code < 256; ++code)
    if (!GetBbcKeyName(uint8_t(code)).empty()) named.insert(code);
  int shiftButtons = 0;
  for (const zmKeyboardRow& row : zmGetKeyboardLayout()) {
    for (const zmKeyLayoutEntry& key : row) {
      if (key.IsBlank()) continue;
      const uint8_t code = zmKeyLayoutCode(key);
      ASSERT_NE(code, zmNoBbcKey) << key.bbcKeyName;
      shown.insert(code);
      if (code == 0x00) ++shiftButtons;
    }
  }
  EXPECT_EQ(shown, named);
  EXPECT_EQ(named.size(), 73u);
  EXPECT_EQ(shiftButtons, 2);
}

std::string LabelOf(const char* bbcKeyName) {
  for (const zmKeyboardRow& row : zmGetKeyboardLayout())
    for (const zmKeyLayoutEntry& key : row)
      if (!key.IsBlank() && std::string(key.bbcKeyName) == bbcKeyName) return zmKeyButtonLabel(key);
  return "<missing>";
}

TEST(KeyboardLayout, LabelsPutTheShiftedLegendAboveTheMainOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"bbc_6", "&&\n6"},       {"bbc_2", "\"\n2"},    {"bbc_0", "0"},        {"bbc_space", ""},
      {"bbc_capslock", "CAP\nLK"}, {"bbc_shiftlock", "SHF\nLK"}, {"bbc_return", "RETURN"},
      {"bbc_underline", "\xC2\xA3\n_"}, {"bbc_tilde", "~\n^"}, {"bbc_backslash", "|\n\\"},
      {"bbc_slash", "?\n/"},    {"bbc_q", "Q"},        {"bbc_break", "BRK"},   {"bbc_f0", "f0"},
  };
  for (const auto& [name, label] : cases) EXPECT_EQ(LabelOf(name), label) << name;
}

}  // namespace
