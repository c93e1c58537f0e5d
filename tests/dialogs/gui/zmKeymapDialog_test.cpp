// "Configure Keymap" on a display: the keyboard picture laid out in 16-pixel
// units, editing a key's host keys with the modified rule, Load and Save by
// name with their questions, and closing.
#include "dialogs/zmKeymapDialog.h"

#include <gtest/gtest.h>

#include <deque>

#include <wx/button.h>
#include <wx/log.h>

#include "dialogs/zmSelectKeysDialog.h"
#include "dialogTestSupport.h"

namespace {

using vornDialogTest::Click;
using vornDialogTest::RunModal;

constexpr uint8_t kBbcA = 0x41, kBbcReturn = 0x49, kBbcShift = 0x00, kBbcF1 = 0x71;
constexpr int kA = 0x1E, kEnter = 0x1C, kKpEnter = 0x9C, kZ = 0x2C;

// Answers the dialog's questions from scripted values and notes them.
class TestKeymapDialog : public zmKeymapDialog {
 public:
  using zmKeymapDialog::zmKeymapDialog;

  std::deque<bool> yesNo;                 // answers; running out fails the test
  std::vector<wxString> questions;
  bool loadCancelled = false;
  wxString loadAnswer;
  wxArrayString offeredNames;
  int loadLists = 0;
  bool saveCancelled = false;
  wxString saveAnswer;
  wxString saveInitialName;
  bool keysCancelled = false;
  std::vector<int> keysAnswer;
  std::vector<int> keysOffered;

 protected:
  bool AskYesNo(const wxString& message, const wxString& caption) override {
    questions.push_back(caption + ": " + message);
    if (yesNo.empty()) {
      ADD_FAILURE() << "unexpected question " << message;
      return false;
    }
    const bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
  }
  bool ChooseKeymapToLoad(const wxArrayString& names, wxString& chosen) override {
    ++loadLists;
    offeredNames = names;
    chosen = loadAnswer;
    return !loadCancelled;
  }
  bool ChooseSaveName(const wxArrayString& names, const wxString& initialName, wxString& name) override {
    offeredNames = names;
    saveInitialName = initialName;
    name = saveAnswer;
    return !saveCancelled;
  }
  bool SelectHostKeys(std::vector<int>& hostKeys) override {
    keysOffered = hostKeys;
    if (keysCancelled) return false;
    hostKeys = keysAnswer;
    return true;
  }
};

class KeymapDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    Keymap games("Games");
    games.keys[kBbcA] = {kZ};
    games.keys[kBbcReturn] = {kKpEnter, kEnter};
    keyboard_.keymaps = {GetDefaultKeymap(), games};
    keyboard_.selectedKeymap = "default";
    keyboard_.links[0] = true;
    keyboard_.dialogRect = {140, 100, 300, 200};  // the size is the layout's
  }

  zmKeyboardConfig keyboard_;
};

TEST_F(KeymapDialogTest, KeysAreLaidOutInSixRowsOfSixteenPixelUnitsWithoutGaps) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  const auto& layout = zmGetKeyboardLayout();
  const std::vector<zmKeymapDialog::KeyButton>& buttons = dialog.GetKeyButtons();
  size_t index = 0;
  const wxPoint origin = buttons.at(0).button->GetPosition();
  for (int row = 0; row < zmKeyboardRowCount; ++row) {
    int x = 0;
    for (const zmKeyLayoutEntry& entry : layout[size_t(row)]) {
      ASSERT_LT(index, buttons.size());
      wxButton* button = buttons[index++].button;
      EXPECT_EQ(button->GetPosition() - origin, wxPoint(x, row * 32)) << "row " << row + 1 << " " << button->GetLabel();
      EXPECT_EQ(button->GetSize(), wxSize(entry.width * 16, 32)) << button->GetLabel();
      EXPECT_EQ(button->IsEnabled(), !entry.IsBlank()) << button->GetLabel();
      x += entry.width * 16;
    }
  }
  EXPECT_EQ(index, buttons.size());
  EXPECT_EQ(dialog.FindKeyButton(kBbcF1)->GetLabel(), "f1");
  EXPECT_EQ(dialog.FindKeyButton(0x34)->GetLabel(), "&&\n6");
}

TEST_F(KeymapDialogTest, OpensOnTheSelectedKeymapAtTheStoredCorner) {
  keyboard_.selectedKeymap = "Games";
  TestKeymapDialog dialog(nullptr, keyboard_);
  EXPECT_EQ(dialog.GetTitle(), "Configure Keymap Games");
  EXPECT_EQ(dialog.GetEditedKeymap(), keyboard_.keymaps[1]);
  EXPECT_FALSE(dialog.IsModified());
  EXPECT_EQ(dialog.GetPosition(), wxPoint(140, 100));
}

TEST_F(KeymapDialogTest, AKeyGivenNewHostKeysKeepsThemInPressOrderAndIsModified) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.keysAnswer = {kA, kEnter};
  Click(dialog.FindKeyButton(kBbcF1));
  EXPECT_EQ(dialog.keysOffered, std::vector<int>{0x3B});  // F1's own key
  EXPECT_EQ(dialog.GetEditedKeymap().keys[kBbcF1], (std::vector<int>{kA, kEnter}));
  EXPECT_TRUE(dialog.IsModified());
  EXPECT_EQ(dialog.GetKeyboardConfig().keymaps[0], GetDefaultKeymap());  // the list is not touched
}

TEST_F(KeymapDialogTest, TheSameKeysInAnotherOrderAreNoChangeAndAreStoredSorted) {
  keyboard_.selectedKeymap = "Games";
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.keysAnswer = {kKpEnter, kEnter};
  Click(dialog.FindKeyButton(kBbcReturn));
  EXPECT_EQ(dialog.GetEditedKeymap().keys[kBbcReturn], (std::vector<int>{kEnter, kKpEnter}));
  EXPECT_FALSE(dialog.IsModified());

  dialog.keysAnswer = {kKpEnter, kA};  // one taken out, another added
  Click(dialog.FindKeyButton(kBbcReturn));
  EXPECT_EQ(dialog.GetEditedKeymap().keys[kBbcReturn], (std::vector<int>{kA, kKpEnter}));
  EXPECT_TRUE(dialog.IsModified());
}

TEST_F(KeymapDialogTest, CancellingTheKeySelectionChangesNothingAndBothShiftsEditOneKey) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.keysCancelled = true;
  Click(dialog.FindKeyButton(kBbcA));
  EXPECT_FALSE(dialog.IsModified());
  EXPECT_EQ(dialog.GetEditedKeymap(), GetDefaultKeymap());

  dialog.keysCancelled = false;
  dialog.keysAnswer = {0x2A};
  std::vector<wxButton*> shifts;
  for (const auto& key : dialog.GetKeyButtons())
    if (!key.entry.IsBlank() && zmKeyLayoutCode(key.entry) == kBbcShift) shifts.push_back(key.button);
  ASSERT_EQ(shifts.size(), 2u);
  Click(shifts[1]);
  EXPECT_EQ(dialog.GetEditedKeymap().keys[kBbcShift], std::vector<int>{0x2A});
  dialog.keysAnswer = {0x36};
  Click(shifts[0]);
  EXPECT_EQ(dialog.keysOffered, std::vector<int>{0x2A});
  EXPECT_EQ(dialog.GetEditedKeymap().keys[kBbcShift], std::vector<int>{0x36});
}

TEST_F(KeymapDialogTest, LoadAsksFirstWhenThereAreChangesAndNoKeepsThem) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.keysAnswer = {kA, kEnter};
  Click(dialog.FindKeyButton(kBbcF1));
  dialog.yesNo = {false};
  Click(dialog.FindWindow(zmKeymapDialog::LoadId));
  ASSERT_EQ(dialog.questions.size(), 1u);
  EXPECT_EQ(dialog.questions[0], "Are you sure?: You will lose your changes if you do this.\n\nAre you sure?");
  EXPECT_EQ(dialog.loadLists, 0);
  EXPECT_TRUE(dialog.IsModified());

  dialog.yesNo = {true};
  dialog.loadAnswer = "Games";
  Click(dialog.FindWindow(zmKeymapDialog::LoadId));
  EXPECT_EQ(dialog.loadLists, 1);
  ASSERT_EQ(dialog.offeredNames.size(), 2u);
  EXPECT_EQ(dialog.offeredNames[0], "default");
  EXPECT_EQ(dialog.offeredNames[1], "Games");
  EXPECT_EQ(dialog.GetEditedKeymap(), keyboard_.keymaps[1]);
  EXPECT_FALSE(dialog.IsModified());
  EXPECT_EQ(dialog.GetTitle(), "Configure Keymap Games");
}

TEST_F(KeymapDialogTest, LoadWithoutChangesDoesNotAskAndCancellingKeepsTheKeymap) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.loadCancelled = true;
  Click(dialog.FindWindow(zmKeymapDialog::LoadId));
  EXPECT_TRUE(dialog.questions.empty());
  EXPECT_EQ(dialog.loadLists, 1);
  EXPECT_EQ(dialog.GetTitle(), "Configure Keymap default");
}

TEST_F(KeymapDialogTest, SavingUnderANewNameAppendsTheKeymapAndLoadsIt) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.keysAnswer = {kZ};
  Click(dialog.FindKeyButton(kBbcA));
  dialog.saveAnswer = "Arcade";
  Click(dialog.FindWindow(zmKeymapDialog::SaveId));
  EXPECT_EQ(dialog.saveInitialName, "default");
  const zmKeyboardConfig& result = dialog.GetKeyboardConfig();
  ASSERT_EQ(result.keymaps.size(), 3u);
  EXPECT_EQ(result.keymaps[2].name, "Arcade");
  EXPECT_EQ(result.keymaps[2].keys[kBbcA], std::vector<int>{kZ});
  EXPECT_EQ(result.keymaps[0], GetDefaultKeymap());
  EXPECT_EQ(result.selectedKeymap, "default");  // selecting is the menu's business
  EXPECT_EQ(result.links, keyboard_.links);
  EXPECT_FALSE(dialog.IsModified());
  EXPECT_EQ(dialog.GetTitle(), "Configure Keymap Arcade");
}

TEST_F(KeymapDialogTest, SavingUnderAnExistingNameReplacesItsBindings) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.keysAnswer = {kZ};
  Click(dialog.FindKeyButton(kBbcF1));
  for (const char* name : {"Games", "GAMES"}) {  // the INI file's groups ignore case
    dialog.saveAnswer = name;
    Click(dialog.FindWindow(zmKeymapDialog::SaveId));
    const zmKeyboardConfig& result = dialog.GetKeyboardConfig();
    ASSERT_EQ(result.keymaps.size(), 2u) << name;
    EXPECT_EQ(result.keymaps[1].name, "Games");
    EXPECT_EQ(result.keymaps[1].keys[kBbcF1], std::vector<int>{kZ});
    EXPECT_EQ(result.keymaps[1].keys[kBbcA], GetDefaultKeymap().keys[kBbcA]);
    EXPECT_EQ(dialog.GetTitle(), "Configure Keymap Games");
  }
}

TEST_F(KeymapDialogTest, NoNameAnUnstorableNameOrACancelSavesNothing) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.keysAnswer = {kZ};
  Click(dialog.FindKeyButton(kBbcF1));
  wxLogNull quiet;
  for (const char* name : {"", "a/b", " padded", "."}) {
    dialog.saveAnswer = name;
    Click(dialog.FindWindow(zmKeymapDialog::SaveId));
    EXPECT_EQ(dialog.GetKeyboardConfig().keymaps.size(), 2u) << name;
    EXPECT_TRUE(dialog.IsModified()) << name;
  }
  dialog.saveCancelled = true;
  dialog.saveAnswer = "Fine";
  Click(dialog.FindWindow(zmKeymapDialog::SaveId));
  EXPECT_EQ(dialog.GetKeyboardConfig().keymaps.size(), 2u);
}

TEST_F(KeymapDialogTest, ClosingWithChangesAsksAndNoKeepsTheDialogOpen) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  dialog.keysAnswer = {kZ};
  dialog.yesNo = {false, true};
  const int result = RunModal(dialog, [&] {
    Click(dialog.FindKeyButton(kBbcA));
    dialog.Move(220, 180);
    Click(dialog.FindWindow(wxID_CLOSE));
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_EQ(dialog.questions.size(), 1u);
    dialog.Close();  // the window's close box: the same question
    EXPECT_EQ(dialog.questions.size(), 2u);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.GetKeyboardConfig().dialogRect, (zmRect{220, 180, dialog.GetSize().x, dialog.GetSize().y}));
  EXPECT_EQ(dialog.GetKeyboardConfig().keymaps, keyboard_.keymaps);  // unsaved edits are dropped
}

TEST_F(KeymapDialogTest, ClosingWithoutChangesEndsAtOnce) {
  TestKeymapDialog dialog(nullptr, keyboard_);
  EXPECT_EQ(RunModal(dialog, [&] { Click(dialog.FindWindow(wxID_CLOSE)); }), wxID_OK);
  EXPECT_TRUE(dialog.questions.empty());
}

// The key button opens the real "Select keys" dialog: OK there without a
// key pressed changes nothing.
TEST_F(KeymapDialogTest, TheKeyButtonOpensSelectKeysWithTheKeysList) {
  keyboard_.selectedKeymap = "Games";
  zmKeymapDialog dialog(nullptr, keyboard_);
  std::vector<int> offered;
  const int result = RunModal(dialog, [&] {
    wxTheApp->CallAfter([&] {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* keys = dynamic_cast<zmSelectKeysDialog*>(window);
        if (!keys || !keys->IsModal()) continue;
        offered = keys->GetHostKeys();
        Click(keys->FindWindow(wxID_OK));
      }
    });
    Click(dialog.FindKeyButton(kBbcReturn));
    Click(dialog.FindWindow(wxID_CLOSE));
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(offered, (std::vector<int>{kKpEnter, kEnter}));
  EXPECT_FALSE(dialog.IsModified());
  EXPECT_EQ(dialog.GetEditedKeymap().keys[kBbcReturn], (std::vector<int>{kEnter, kKpEnter}));
}

}  // namespace
