// "Select keys" on a display: keys toggled as they are pressed, the list box
// showing their names, and the real keyboard through the dialog's own input
// state, where Enter is OK and Escape Cancel unless they are to be bound too.
#include "dialogs/zmSelectKeysDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include "dialogTestSupport.h"

namespace {

using vornDialogTest::Click;
using vornDialogTest::RunModal;

constexpr int kA = 0x1E, kEnter = 0x1C, kEscape = 0x01, kSpace = 0x39, kTab = 0x0F;

// Presses keys by answering the polls from a queue.
class PressingSelectKeysDialog : public zmSelectKeysDialog {
 public:
  using zmSelectKeysDialog::zmSelectKeysDialog;
  std::deque<std::vector<int>> polls;

 protected:
  bool ReadNewKeyPresses(uint8_t (&presses)[256]) override {
    std::memset(presses, 0, sizeof presses);
    if (polls.empty()) return true;
    for (int code : polls.front()) presses[code] = 1;
    polls.pop_front();
    return true;
  }
};

std::vector<wxString> Shown(const wxListBox* list) {
  std::vector<wxString> names;
  for (unsigned i = 0; i < list->GetCount(); ++i) names.push_back(list->GetString(i));
  return names;
}

class SelectKeysDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { VORN_REQUIRE_DISPLAY(); }
};

TEST_F(SelectKeysDialogTest, EachPressTogglesItsKeyAndTheListShowsSortedNames) {
  PressingSelectKeysDialog dialog(nullptr, {0x9C});
  dialog.BindEnterAndEscapeBox()->SetValue(true);
  EXPECT_EQ(Shown(dialog.GetList()), std::vector<wxString>{"PC_KP_ENTER"});
  dialog.polls = {{kA}, {}, {kEnter}};
  for (int i = 0; i < 3; ++i) dialog.PollKeys();
  EXPECT_EQ(dialog.GetHostKeys(), (std::vector<int>{0x9C, kA, kEnter}));
  EXPECT_EQ(Shown(dialog.GetList()), (std::vector<wxString>{"PC_A", "PC_ENTER", "PC_KP_ENTER"}));

  dialog.polls = {{kA, 0x9C}};
  dialog.PollKeys();
  EXPECT_EQ(dialog.GetHostKeys(), std::vector<int>{kEnter});
  EXPECT_EQ(Shown(dialog.GetList()), std::vector<wxString>{"PC_ENTER"});
}

// Unless they are to be bound too, Enter and Escape are not bound; the line
// at the top says what they do.
TEST_F(SelectKeysDialogTest, EnterAndEscapeAreBoundOnlyWhenTheBoxIsTicked) {
  PressingSelectKeysDialog dialog(nullptr, {});
  bool explained = false;
  for (wxWindow* child : dialog.GetChildren())
    if (auto* text = dynamic_cast<wxStaticText*>(child))
      explained |= text->GetLabel().Contains("Enter is OK and Escape is Cancel");
  EXPECT_TRUE(explained);
  dialog.polls = {{kA, kEnter, kEscape, 0x9C}};
  dialog.PollKeys();
  EXPECT_EQ(dialog.GetHostKeys(), std::vector<int>{kA});
  dialog.BindEnterAndEscapeBox()->SetValue(true);
  dialog.polls = {{kEnter, kEscape}};
  dialog.PollKeys();
  EXPECT_EQ(dialog.GetHostKeys(), (std::vector<int>{kA, kEscape, kEnter}));
}

TEST_F(SelectKeysDialogTest, KeysWithoutANameAreNotBound) {
  PressingSelectKeysDialog dialog(nullptr, {});
  dialog.polls = {{0x00, 0x53, kA}};  // neither 0x00 nor the keypad's full stop has a name
  dialog.PollKeys();
  EXPECT_EQ(dialog.GetHostKeys(), std::vector<int>{kA});
}

TEST_F(SelectKeysDialogTest, PollingRunsWhileTheDialogIsOpenAndOkReturnsTheList) {
  PressingSelectKeysDialog dialog(nullptr, {});
  dialog.BindEnterAndEscapeBox()->SetValue(true);
  dialog.polls = {{kA}, {kEnter}};
  const int result = RunModal(dialog, [&] {
    EXPECT_TRUE(vornHostTest::PumpUntil([&] { return dialog.polls.empty(); }));
    Click(dialog.FindWindow(wxID_OK));
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.GetHostKeys(), (std::vector<int>{kA, kEnter}));
}

TEST_F(SelectKeysDialogTest, TheRealKeyboardBindsEnterEscapeTabAndSpaceWithoutClosingTheDialogWhenTicked) {
  if (!vornHostTest::HaveXdotool()) GTEST_SKIP() << "needs xdotool for synthetic key events";
  zmSelectKeysDialog dialog(nullptr, {});
  dialog.BindEnterAndEscapeBox()->SetValue(true);
  dialog.SetSize(100, 100, 320, 220);
  const int result = RunModal(dialog, [&] {
    // Without a window manager the keyboard follows the pointer.
    vornHostTest::Xdotool("mousemove 200 150");
    if (!vornHostTest::PumpUntil([&] { return dialog.IsActive(); })) {
      ADD_FAILURE() << "the dialog never became active";
      return;
    }
    const std::pair<const char*, int> keys[] = {{"a", kA}, {"Return", kEnter}, {"Escape", kEscape},
                                                {"Tab", kTab}, {"space", kSpace}};
    // A press as a person makes it: held for a moment, longer than a poll.
    auto press = [&](const std::string& keysym, const std::vector<int>& expected) {
      vornHostTest::Xdotool("keydown " + keysym);
      EXPECT_TRUE(vornHostTest::PumpUntil([&] { return dialog.GetHostKeys() == expected; })) << keysym;
      vornHostTest::Xdotool("keyup " + keysym);
      vornHostTest::Pump(50);
      EXPECT_TRUE(dialog.IsModal()) << keysym << " closed the dialog";
    };
    std::vector<int> expected;
    for (const auto& [keysym, code] : keys) {
      expected.push_back(code);
      press(keysym, expected);
    }
    expected.erase(expected.begin());
    press("a", expected);  // again: taken out
    Click(dialog.FindWindow(wxID_OK));
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.GetHostKeys(), (std::vector<int>{kEnter, kEscape, kTab, kSpace}));
}

// As users expect of a dialog: Enter is OK, with the keys bound so far, and
// Escape is Cancel.
TEST_F(SelectKeysDialogTest, OnTheRealKeyboardEnterIsOkAndEscapeIsCancel) {
  if (!vornHostTest::HaveXdotool()) GTEST_SKIP() << "needs xdotool for synthetic key events";
  for (const auto& [keysym, expected] : {std::pair<std::string, int>{"Return", wxID_OK}, {"Escape", wxID_CANCEL}}) {
    zmSelectKeysDialog dialog(nullptr, {});
    dialog.SetSize(100, 100, 320, 220);
    const int result = RunModal(dialog, [&, keysym = keysym] {
      vornHostTest::Xdotool("mousemove 200 150");
      if (!vornHostTest::PumpUntil([&] { return dialog.IsActive(); })) {
        ADD_FAILURE() << "the dialog never became active";
        return;
      }
      vornHostTest::Xdotool("keydown a");
      EXPECT_TRUE(vornHostTest::PumpUntil([&] { return dialog.GetHostKeys() == std::vector<int>{kA}; }));
      vornHostTest::Xdotool("keyup a");
      vornHostTest::Pump(50);
      vornHostTest::Xdotool("key " + keysym);
      EXPECT_TRUE(vornHostTest::PumpUntil([&] { return !dialog.IsModal(); })) << keysym << " did not close it";
    });
    EXPECT_EQ(result, expected) << keysym;
    EXPECT_EQ(dialog.GetHostKeys(), std::vector<int>{kA}) << keysym << " was bound";
  }
}

TEST_F(SelectKeysDialogTest, AKeyHeldWhenTheDialogOpensIsNotBound) {
  if (!vornHostTest::HaveXdotool()) GTEST_SKIP() << "needs xdotool for synthetic key events";
  zmSelectKeysDialog dialog(nullptr, {});
  dialog.SetSize(100, 100, 320, 220);
  vornHostTest::Xdotool("keydown space");  // the key that activated the BBC key's button
  const int result = RunModal(dialog, [&] {
    vornHostTest::Xdotool("mousemove 200 150");
    if (!vornHostTest::PumpUntil([&] { return dialog.IsActive(); })) {
      ADD_FAILURE() << "the dialog never became active";
      return;
    }
    vornHostTest::Pump(100);
    vornHostTest::Xdotool("keyup space");
    vornHostTest::Pump(50);
    EXPECT_TRUE(dialog.GetHostKeys().empty());
    vornHostTest::Xdotool("keydown space");  // pressed again, here: bound
    EXPECT_TRUE(vornHostTest::PumpUntil([&] { return dialog.GetHostKeys() == std::vector<int>{kSpace}; }));
    vornHostTest::Xdotool("keyup space");
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  vornHostTest::Xdotool("keyup space");
  EXPECT_EQ(result, wxID_CANCEL);
}

}  // namespace
