// The name choice dialog on a display: the initial selection, picking from
// the list, the overwrite question and its answers.
#include "dialogs/zmNameChoiceDialog.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogTestSupport.h"

namespace {

using vornDialogTest::Click;
using vornDialogTest::RunModal;

class TestNameChoiceDialog : public zmNameChoiceDialog {
 public:
  using zmNameChoiceDialog::zmNameChoiceDialog;
  bool answer = true;
  int questions = 0;
  wxString askedMessage, askedCaption;

 protected:
  bool AskYesNo(const wxString& message, const wxString& caption) override {
    ++questions;
    askedMessage = message;
    askedCaption = caption;
    return answer;
  }
};

class NameChoiceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    names_.Add("default");
    names_.Add("Games");
    names_.Add("arcade");
  }

  static void SendListEvent(wxListBox* list, wxEventType type, int index) {
    list->SetSelection(index);
    wxCommandEvent event(type, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
  }

  wxArrayString names_;
};

TEST_F(NameChoiceDialogTest, ShowsTheNamesSortedWithTheInitialOneSelected) {
  TestNameChoiceDialog dialog(nullptr, names_, "Save keymap", "", "games");
  EXPECT_EQ(dialog.GetTitle(), "Save keymap");
  wxListBox* list = dialog.GetList();
  ASSERT_EQ(list->GetCount(), 3u);
  EXPECT_EQ(list->GetString(0), "arcade");
  EXPECT_EQ(list->GetString(2), "Games");
  EXPECT_EQ(list->GetStringSelection(), "Games");  // the list matches without regard to case
  EXPECT_EQ(dialog.GetText()->GetValue(), "games");
  int texts = 0;
  for (wxWindow* child : dialog.GetChildren()) texts += wxDynamicCast(child, wxStaticText) != nullptr;
  EXPECT_EQ(texts, 0);  // no message, no text

  TestNameChoiceDialog withMessage(nullptr, names_, "Pick", "Choose a name", "new");
  EXPECT_EQ(withMessage.GetList()->GetSelection(), wxNOT_FOUND);
  int messages = 0;
  for (wxWindow* child : withMessage.GetChildren())
    messages += wxDynamicCast(child, wxStaticText) != nullptr && child->GetLabel() == "Choose a name";
  EXPECT_EQ(messages, 1);
}

TEST_F(NameChoiceDialogTest, ANewNameIsTheResultWithoutAQuestion) {
  TestNameChoiceDialog dialog(nullptr, names_, "Save keymap", "", "default");
  const int result = RunModal(dialog, [&] {
    dialog.GetText()->SetValue("Mine");
    Click(dialog.FindWindow(wxID_OK));
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.GetResultName(), "Mine");
  EXPECT_EQ(dialog.questions, 0);
}

TEST_F(NameChoiceDialogTest, AListedNameAsksBeforeOverwriting) {
  for (bool yes : {true, false}) {
    TestNameChoiceDialog dialog(nullptr, names_, "Save keymap", "", "default");
    dialog.answer = yes;
    SendListEvent(dialog.GetList(), wxEVT_LISTBOX, dialog.GetList()->FindString("Games"));
    EXPECT_EQ(dialog.GetText()->GetValue(), "Games");
    Click(dialog.FindWindow(wxID_OK));
    EXPECT_EQ(dialog.questions, 1);
    EXPECT_EQ(dialog.askedMessage, "Are you sure you want to overwrite\n\"Games\"?");
    EXPECT_EQ(dialog.askedCaption, "Overwrite?");
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);  // a No still ends with OK, with nothing to do
    EXPECT_EQ(dialog.GetResultName(), yes ? "Games" : "");
  }
}

TEST_F(NameChoiceDialogTest, ANameDifferingOnlyInCaseCountsAsListed) {
  TestNameChoiceDialog dialog(nullptr, names_, "Save keymap", "", "GAMES");
  Click(dialog.FindWindow(wxID_OK));
  EXPECT_EQ(dialog.questions, 1);
  EXPECT_EQ(dialog.GetResultName(), "GAMES");
}

TEST_F(NameChoiceDialogTest, DoubleClickingANameTakesItAndActsAsOk) {
  TestNameChoiceDialog dialog(nullptr, names_, "Save keymap", "", "x");
  dialog.answer = true;
  const int result = RunModal(dialog, [&] {
    SendListEvent(dialog.GetList(), wxEVT_LISTBOX_DCLICK, dialog.GetList()->FindString("arcade"));
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.GetResultName(), "arcade");
}

TEST_F(NameChoiceDialogTest, CancelEndsWithCancelAndNoName) {
  TestNameChoiceDialog dialog(nullptr, names_, "Save keymap", "", "default");
  const int result = RunModal(dialog, [&] { Click(dialog.FindWindow(wxID_CANCEL)); });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(dialog.GetResultName(), "");
}

}  // namespace
