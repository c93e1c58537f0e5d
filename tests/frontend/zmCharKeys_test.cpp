// The keyboard by character: which BBC keys and SHIFT a typed character
// holds, and what the positional keymap still sees.
#include "frontend/zmCharKeys.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The BBC keys as Apply leaves them (code -> down).
struct Matrix {
  std::map<int, bool> keys;
  void Apply(zmCharKeys& charKeys) {
    charKeys.Apply([this](uint8_t code, bool down) { keys[code] = down; });
  }
  bool Down(int code) const {
    auto it = keys.find(code);
    return it != keys.end() && it->second;
  }
  bool Set(int code) const { return keys.count(code) != 0; }
};

// On a US layout '"' is SHIFT+' and '@' SHIFT+2; on the BBC '"' is SHIFT+2
// and '@' its own key: the character decides, not the key's place.
TEST(CharKeys, SymbolsHoldTheirBbcKeyWithTheShiftTheyNeed) {
  const struct {
    char32_t c;
    int code;
    bool shift;
  } cases[] = {{'"', 0x31, true}, {'+', 0x57, true}, {'*', 0x48, true}, {'@', 0x47, false},
               {':', 0x48, false}, {'=', 0x17, true}, {U'\u00A3', 0x28, true}, {'9', 0x26, false}};
  for (const auto& c : cases) {
    zmCharKeys keys;
    ASSERT_TRUE(keys.Press(0x28, c.c)) << uint32_t(c.c);
    Matrix m;
    m.Apply(keys);
    EXPECT_TRUE(m.Down(c.code)) << uint32_t(c.c);
    EXPECT_EQ(m.Down(bbcKeyboard::shiftKey), c.shift) << uint32_t(c.c);
    EXPECT_TRUE(m.Set(bbcKeyboard::shiftKey)) << "a symbol decides SHIFT";
  }
}

TEST(CharKeys, LettersLeaveShiftToTheHostAndControlCharactersAreNotTyped) {
  zmCharKeys keys;
  EXPECT_TRUE(keys.Press(0x1E, 'a'));
  EXPECT_TRUE(keys.Press(0x30, 'B'));
  EXPECT_FALSE(keys.Press(0x1C, '\r'));
  EXPECT_FALSE(keys.Press(0x0E, 0x7F));
  EXPECT_FALSE(keys.Press(0x12, U'\u00E9'));
  Matrix m;
  m.Apply(keys);
  EXPECT_TRUE(m.Down(0x41));
  EXPECT_TRUE(m.Down(0x64));
  EXPECT_FALSE(m.Set(bbcKeyboard::shiftKey));
}

TEST(CharKeys, ReleasedKeysGoUpOnceAndThePositionalStateLosesTheTypingKeys) {
  zmCharKeys keys;
  keys.Press(0x03, '@');  // the host's 2 key, SHIFTed
  uint8_t host[256] = {};
  host[0x03] = host[0x2A] = host[0x1E] = host[0x1C] = host[0xC8] = 0x80;
  keys.Mask(host);
  EXPECT_EQ(host[0x03], 0);
  EXPECT_EQ(host[0x1E], 0) << "a character key not yet typed stays out too";
  EXPECT_EQ(host[0x2A], 0x80) << "SHIFT itself stays positional";
  EXPECT_EQ(host[0x1C], 0x80) << "RETURN types no character";
  EXPECT_EQ(host[0xC8], 0x80) << "nor does the cursor key";
  Matrix m;
  m.Apply(keys);
  EXPECT_TRUE(m.Down(0x47));
  keys.Release(0x03);
  m.keys.clear();
  m.Apply(keys);
  EXPECT_TRUE(m.Set(0x47));
  EXPECT_FALSE(m.Down(0x47));
  m.keys.clear();
  m.Apply(keys);
  EXPECT_TRUE(m.keys.empty()) << "nothing more to release";
}

TEST(CharKeys, TheNewestSymbolDecidesShiftAndRepeatsDoNotPile) {
  zmCharKeys keys;
  keys.Press(0x28, '"');
  keys.Press(0x03, '@');
  keys.Press(0x03, '@');  // auto-repeat
  Matrix m;
  m.Apply(keys);
  EXPECT_FALSE(m.Down(bbcKeyboard::shiftKey));
  keys.Release(0x03);
  EXPECT_TRUE(keys.Holds(0x28));
  EXPECT_FALSE(keys.Holds(0x03));
  m.Apply(keys);
  EXPECT_TRUE(m.Down(bbcKeyboard::shiftKey));
  for (int k = 0; k < 20; ++k) keys.Press(0x10 + k, 'x');
  keys.ReleaseAll();
  EXPECT_FALSE(keys.Holds(0x10));
}

// A key pressed and let go of between two polls still presses its BBC key
// at the next one (with the SHIFT it needs), and goes up at the one after.
TEST(CharKeys, ATapBetweenTwoAppliesIsAppliedOnce) {
  zmCharKeys keys;
  keys.Press(0x1E, 'a');
  keys.Release(0x1E);
  keys.Press(0x03, '"');
  keys.Release(0x03);
  EXPECT_FALSE(keys.Holds(0x1E));
  Matrix m;
  m.Apply(keys);
  EXPECT_TRUE(m.Down(0x41));
  EXPECT_TRUE(m.Down(0x31));
  EXPECT_TRUE(m.Down(bbcKeyboard::shiftKey));
  m.keys.clear();
  m.Apply(keys);
  EXPECT_TRUE(m.Set(0x41) && !m.Down(0x41));
  EXPECT_TRUE(m.Set(0x31) && !m.Down(0x31));
  EXPECT_FALSE(m.Set(bbcKeyboard::shiftKey)) << "SHIFT is the host's again";
}

}  // namespace
