// The toolkit's side of the commands' questions: what each message box and
// file dialog is opened with. A modal dialog hook looks at each dialog
// instead of showing it and answers it. (Which window owns a native dialog
// is settled only once it is shown, so ownership is not checked here.)
#include "frontend/zmUserDialogs.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include "frontend/zmDriveCommands.h"
#include "uiTestSupport.h"

namespace {

struct Seen {
  wxString kind, message, caption, wildcard, directory;
  long style = 0;
  int filterIndex = -1;
};

// Records what each dialog is opened with and answers it.
class Answerer {
 public:
  explicit Answerer(int answer) : hook_([this, answer](wxDialog* dialog) {
    seen.push_back(Look(dialog));
    return answer;
  }) {}
  std::vector<Seen> seen;

 private:
  static Seen Look(wxDialog* dialog) {
    Seen s;
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
      s.kind = "message";
      s.message = box->GetMessage();
      s.caption = box->GetTitle();
      s.style = box->GetMessageDialogStyle();
    } else if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) {
      s.kind = "file";
      s.message = file->GetMessage();
      s.wildcard = file->GetWildcard();
      s.directory = file->GetDirectory();
      s.style = file->GetWindowStyle();
      s.filterIndex = file->GetFilterIndex();
    }
    return s;
  }
  vornUiTest::DialogAnswerer hook_;
};

class ToolkitDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "dialogs test");
  }
  void TearDown() override {
    if (frame) frame->Destroy();
  }
  wxFrame* frame = nullptr;
};

TEST_F(ToolkitDialogs, QuestionsAreYesNoBoxes) {
  zmToolkitDialogs dialogs(frame);
  {
    Answerer yes(wxID_YES);
    EXPECT_TRUE(dialogs.AskYesNo("Sure?", "Unload drive 1", true));
    EXPECT_TRUE(dialogs.AskYesNo("Sure?", "Unload drive 2", false));
    ASSERT_EQ(yes.seen.size(), 2u);
    EXPECT_EQ(yes.seen[0].kind, "message");
    EXPECT_EQ(yes.seen[0].message, "Sure?");
    EXPECT_EQ(yes.seen[0].caption, "Unload drive 1");
    EXPECT_TRUE(yes.seen[0].style & wxYES_NO);
  }
  Answerer no(wxID_NO);
  EXPECT_FALSE(dialogs.AskYesNo("Sure?", "Hard reset", true));
}

TEST_F(ToolkitDialogs, TheSelectDiscDialogStartsWhereTheRequestSays) {
  zmToolkitDialogs dialogs(frame);
  Answerer cancel(wxID_CANCEL);
  wxString path = "unchanged";
  int filter = 9;
  const zmDiscRequest request{"Select disc", "/tmp", zmDiscWildcard(), 4};
  EXPECT_FALSE(dialogs.ChooseDisc(request, path, filter));
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(filter, 9);
  ASSERT_EQ(cancel.seen.size(), 1u);
  const Seen& s = cancel.seen[0];
  EXPECT_EQ(s.kind, "file");
  EXPECT_EQ(s.message, "Select disc");
  EXPECT_EQ(s.wildcard, zmToolkitWildcard(zmDiscWildcard()));
  EXPECT_EQ(s.directory, "/tmp");
  EXPECT_EQ(s.filterIndex, 4);
  EXPECT_TRUE(s.style & wxFD_OPEN);
}

TEST_F(ToolkitDialogs, TheSaveDialogsOfScreenshotsAndRecordings) {
  zmToolkitDialogs dialogs(frame);
  Answerer cancel(wxID_CANCEL);
  EXPECT_EQ(dialogs.ChooseScreenshotPath("/tmp/shots"), "");
  EXPECT_EQ(dialogs.ChooseVgmPath("/tmp/tunes"), "");
  EXPECT_EQ(dialogs.ChooseStatePath(true, "/tmp/states"), "");
  ASSERT_EQ(cancel.seen.size(), 3u);
  // Each starts in the folder it is given.
  EXPECT_EQ(cancel.seen[0].directory, "/tmp/shots");
  EXPECT_EQ(cancel.seen[1].directory, "/tmp/tunes");
  EXPECT_EQ(cancel.seen[2].directory, "/tmp/states");
  EXPECT_EQ(cancel.seen[0].message, "Select file");
  EXPECT_EQ(cancel.seen[0].wildcard, "Auto (*.*)|*.*");
  EXPECT_TRUE(cancel.seen[0].style & wxFD_SAVE);
  EXPECT_FALSE(cancel.seen[0].style & wxFD_OVERWRITE_PROMPT);
  EXPECT_EQ(cancel.seen[1].message, "Save VGM file");
  EXPECT_EQ(cancel.seen[1].wildcard, "Video Game Music file (*.vgm)|*.vgm");
  EXPECT_TRUE(cancel.seen[1].style & wxFD_OVERWRITE_PROMPT);
}

}  // namespace
