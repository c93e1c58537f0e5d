// "ROM images needed" on a display: the folder the user picks is searched,
// the dialog says what it found, and "Use these ROMs" is offered only with
// an OS ROM to use.
#include "dialogs/zmRomFolderDialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include "dialogTestSupport.h"
#include "testSupport.h"

namespace {

namespace fs = std::filesystem;
using vornDialogTest::Click;
using vornDialogTest::RunModal;

// The dialog with its folder question answered by the test.
class TestRomFolderDialog : public zmRomFolderDialog {
 public:
  using zmRomFolderDialog::zmRomFolderDialog;
  wxString answer;  // empty: the user cancels
  wxString asked;

 protected:
  bool ChooseFolder(const wxString& current, wxString& chosen) override {
    asked = current;
    if (answer.empty()) return false;
    chosen = answer;
    return true;
  }
};

class RomFolderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { VORN_REQUIRE_DISPLAY(); }

  static void ChooseFolderButton(zmRomFolderDialog& dialog) {
    for (wxWindow* child : dialog.GetChildren())
      if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == "&Choose folder...")
        Click(button);
  }
};

TEST_F(RomFolderDialogTest, AFolderWithTheRomsOffersTheirSet) {
  const fs::path roms = fs::absolute(vornTest::RomsDir()).lexically_normal();
  if (!fs::exists(roms / "os12.rom") || !fs::exists(roms / "dfs226.rom"))
    GTEST_SKIP() << "ROM images not found in " << roms << " (set VORN_ROMS)";
  TestRomFolderDialog dialog(nullptr);
  EXPECT_FALSE(dialog.GetUseButton()->IsEnabled());
  dialog.answer = wxString(roms.string());
  const int result = RunModal(dialog, [&] {
    ChooseFolderButton(dialog);
    EXPECT_TRUE(dialog.GetUseButton()->IsEnabled());
    Click(dialog.GetUseButton());
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.asked, "");
  EXPECT_EQ(dialog.GetChoice().os, roms / "os12.rom");
  EXPECT_EQ(dialog.GetChoice().fs, roms / "dfs226.rom");
  EXPECT_EQ(dialog.GetChoice().discInterface, "acorn1770");
  const wxString text = dialog.GetFoundText();
  EXPECT_TRUE(text.Contains("OS 1.20 (os12.rom): the OS ROM\n")) << text;
  EXPECT_TRUE(text.Contains("Acorn 1770 DFS 2.26 (dfs226.rom): slot 14, with the Acorn 1770 disc interface\n"))
      << text;
  EXPECT_FALSE(text.Contains("Missing")) << text;
}

TEST_F(RomFolderDialogTest, AFolderWithoutAnOsSaysSoAndOffersNothingToUse) {
  vornTest::ScratchDir dir;
  std::ofstream(dir.Path() / "os12.rom", std::ios::binary) << std::string(16384, '\xEA');
  TestRomFolderDialog dialog(nullptr);
  dialog.answer = wxString(dir.Path().string());
  ChooseFolderButton(dialog);
  EXPECT_FALSE(dialog.GetUseButton()->IsEnabled());
  EXPECT_TRUE(dialog.GetFoundText().Contains("Missing: OS 1.20, without which the BBC cannot start.\n"));
  EXPECT_TRUE(dialog.GetFoundText().Contains("Not recognised (1 file of a ROM's size): os12.rom\n"));

  // A cancelled choice keeps what the dialog showed.
  fs::create_directories(dir.Path() / "empty");
  dialog.ScanFolder(wxString((dir.Path() / "empty").string()));
  EXPECT_TRUE(dialog.GetFoundText().StartsWith("No ROM images here.\n"));
  dialog.answer.clear();
  ChooseFolderButton(dialog);
  EXPECT_EQ(dialog.asked, wxString((dir.Path() / "empty").string()));
  EXPECT_TRUE(dialog.GetFoundText().StartsWith("No ROM images here.\n"));

  const int result = RunModal(dialog, [&] { Click(dialog.FindWindow(wxID_CANCEL)); });
  EXPECT_EQ(result, wxID_CANCEL);
}

}  // namespace
