// The key gate: nothing passes while the program's own windows are up, and
// keys held from then stay hidden until released.
#include "frontend/zmKeyGate.h"

#include <gtest/gtest.h>

namespace {

struct Keys {
  uint8_t state[256] = {};
  Keys(std::initializer_list<int> down) {
    for (int code : down) state[code] = 0x80;
  }
};

// One poll through the gate: the keys that pass. `current` false: the state
// is an old one, kept while the frame is not active.
std::vector<int> Pass(zmKeyGate& gate, std::initializer_list<int> down, bool current = true) {
  Keys keys(down);
  gate.Filter(keys.state, current);
  std::vector<int> passed;
  for (int code = 0; code < 256; ++code)
    if (keys.state[code]) passed.push_back(code);
  return passed;
}

TEST(KeyGate, KeysPassWhileNoOwnWindowIsUp) {
  zmKeyGate gate;
  EXPECT_EQ(Pass(gate, {0x1E, 0x2A}), (std::vector<int>{0x1E, 0x2A}));
  EXPECT_FALSE(gate.OwnUiShown());
}

TEST(KeyGate, NothingPassesWhileAMenuOrDialogIsUpAndHeldKeysStayHiddenUntilReleased) {
  zmKeyGate gate;
  gate.Open();
  EXPECT_TRUE(Pass(gate, {0x44, 0x1C}).empty());  // F10 and RETURN typed into the dialog
  gate.Close();
  // RETURN closed the dialog and is still down: it stays hidden, a key
  // pressed later passes.
  EXPECT_TRUE(Pass(gate, {0x1C}).empty());
  EXPECT_EQ(Pass(gate, {0x1C, 0x1E}), std::vector<int>{0x1E});
  EXPECT_TRUE(Pass(gate, {}).empty());
  EXPECT_EQ(Pass(gate, {0x1C}), std::vector<int>{0x1C});  // pressed again: the BBC's
}

TEST(KeyGate, AKeyThatOpenedAMenuIsHiddenThoughNoPollSawTheMenu) {
  zmKeyGate gate;
  EXPECT_TRUE(Pass(gate, {}).empty());
  gate.Open();
  gate.Close();  // F10 opened and closed a menu between two polls
  EXPECT_TRUE(Pass(gate, {0x44}).empty());
  EXPECT_TRUE(Pass(gate, {}).empty());
  EXPECT_EQ(Pass(gate, {0x44}), std::vector<int>{0x44});
}

// The popup menu leaves the frame inactive for a few polls after ESCAPE
// closed it: the keys are the old ones then, and ESCAPE shows only at the
// first current state, where it is still caught.
TEST(KeyGate, KeysHeldAreCaughtAtTheFirstCurrentStateAfterTheMenu) {
  zmKeyGate gate;
  gate.Open();
  EXPECT_TRUE(Pass(gate, {}, false).empty());
  gate.Close();
  EXPECT_TRUE(Pass(gate, {}, false).empty());
  EXPECT_TRUE(Pass(gate, {}, false).empty());
  EXPECT_TRUE(Pass(gate, {0x01}).empty());  // ESCAPE, still down
  EXPECT_TRUE(Pass(gate, {0x01}).empty());
  EXPECT_TRUE(Pass(gate, {}).empty());
  EXPECT_EQ(Pass(gate, {0x01}), std::vector<int>{0x01});  // pressed again: the BBC's
}

// An old state says nothing of releases: a hidden key stays hidden through it.
TEST(KeyGate, AnOldStateReleasesNoHiddenKey) {
  zmKeyGate gate;
  gate.Open();
  gate.Close();
  EXPECT_TRUE(Pass(gate, {0x1C}).empty());
  EXPECT_TRUE(Pass(gate, {}, false).empty());
  EXPECT_TRUE(Pass(gate, {0x1C}).empty());
}

TEST(KeyGate, MenuEventsHoldTheGateUntilAnyClose) {
  zmKeyGate gate;
  gate.SetMenuOpen(true);
  gate.SetMenuOpen(true);  // a submenu
  EXPECT_TRUE(Pass(gate, {0x21}).empty());
  gate.SetMenuOpen(false);
  EXPECT_FALSE(gate.OwnUiShown());
  EXPECT_TRUE(Pass(gate, {0x21}).empty());  // still held from the menu
  EXPECT_TRUE(Pass(gate, {}).empty());
  EXPECT_EQ(Pass(gate, {0x21}), std::vector<int>{0x21});
}

TEST(KeyGate, NestedWindowsCloseTheGateOnlyWhenTheLastCloses) {
  zmKeyGate gate;
  {
    zmOwnUiScope menu(gate);
    {
      zmOwnUiScope dialog(gate);
      EXPECT_TRUE(gate.OwnUiShown());
    }
    EXPECT_TRUE(gate.OwnUiShown());
    EXPECT_TRUE(Pass(gate, {0x1E}).empty());
  }
  EXPECT_FALSE(gate.OwnUiShown());
  gate.Close();  // an unmatched close changes nothing
  EXPECT_FALSE(gate.OwnUiShown());
}

}  // namespace
