// "Configure ROMs" on a display: sixteen rows from F down to 0, the FS
// buttons kept to one or none, browsing, and what OK, "&Apply and Reset" and
// Cancel hand back.
#include "dialogs/zmRomsDialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "dialogTestSupport.h"

namespace {

using vornDialogTest::Choose;
using vornDialogTest::Click;
using vornDialogTest::RunModal;

using TestRomsDialog = vornDialogTest::FileAnswering<zmRomsDialog>;

class RomsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { VORN_REQUIRE_DISPLAY(); }

  static zmRomsConfig Roms() {
    zmRomsConfig roms;
    roms.osPath = "roms/os12.rom";
    roms.slots[15] = {"roms/basic2.rom", false};
    roms.slots[14] = {"roms/dfs226.rom", false};
    roms.slots[3] = {"work.ram", true};
    roms.fsSlot = 15;
    roms.fsRoms["acorn1770"] = "roms/dfs226.rom";
    roms.dialogRect = {100, 80, 640, -1};
    return roms;
  }

  static std::vector<int> FsOn(const zmRomsDialog& dialog) {
    std::vector<int> on;
    for (int slot = 0; slot < zmRomSlotCount; ++slot)
      if (dialog.GetRow(slot).fs->GetValue()) on.push_back(slot);
    return on;
  }
};

TEST_F(RomsDialogTest, RowsRunFromSlotFAtTheTopDownToSlot0AndShowTheSection) {
  TestRomsDialog dialog(nullptr, Roms());
  for (int slot = 1; slot < zmRomSlotCount; ++slot)
    EXPECT_LT(dialog.GetRow(slot).path->GetPosition().y, dialog.GetRow(slot - 1).path->GetPosition().y) << slot;
  EXPECT_EQ(dialog.GetRow(15).path->GetValue(), "roms/basic2.rom");
  EXPECT_EQ(dialog.GetRow(3).path->GetValue(), "work.ram");
  EXPECT_TRUE(dialog.GetRow(3).ram->GetValue());
  EXPECT_FALSE(dialog.GetRow(15).ram->GetValue());
  EXPECT_EQ(dialog.GetRow(zmRomsDialog::OsRow).path->GetValue(), "roms/os12.rom");
  EXPECT_EQ(FsOn(dialog), std::vector<int>{15});  // the top row's FS button
}

TEST_F(RomsDialogTest, FsButtonsKeepOneOnOrNone) {
  zmRomsConfig roms = Roms();
  roms.fsSlot = -1;
  TestRomsDialog dialog(nullptr, roms);
  EXPECT_TRUE(FsOn(dialog).empty());

  Choose(dialog.GetRow(3).fs);
  EXPECT_EQ(FsOn(dialog), std::vector<int>{3});
  Choose(dialog.GetRow(12).fs);
  EXPECT_EQ(FsOn(dialog), std::vector<int>{12});
  Choose(dialog.GetRow(12).fs);  // clicking the one that is on keeps it on
  EXPECT_EQ(FsOn(dialog), std::vector<int>{12});

  Click(dialog.FindWindow(wxID_OK));
  EXPECT_EQ(dialog.GetRomsConfig().fsSlot, 12);
}

TEST_F(RomsDialogTest, NoFsButtonOnKeepsMinusOne) {
  zmRomsConfig roms = Roms();
  roms.fsSlot = -1;
  TestRomsDialog dialog(nullptr, roms);
  Click(dialog.FindWindow(wxID_OK));
  EXPECT_EQ(dialog.GetRomsConfig().fsSlot, -1);
}

TEST_F(RomsDialogTest, BrowseAsksWithTheRowsCaptionAndKeepsWhatWasTypedElsewhere) {
  TestRomsDialog dialog(nullptr, Roms());
  dialog.GetRow(2).path->SetValue("typed.rom");
  Choose(dialog.GetRow(2).fs);
  dialog.answer = "/elsewhere/new.rom";
  Click(dialog.GetRow(15).browse);
  EXPECT_EQ(dialog.askedCaption, "Select ROM for slot 15");
  EXPECT_EQ(dialog.askedCurrent, "roms/basic2.rom");
  EXPECT_EQ(dialog.GetRow(15).path->GetValue(), "/elsewhere/new.rom");
  EXPECT_EQ(dialog.GetRow(2).path->GetValue(), "typed.rom");
  EXPECT_EQ(FsOn(dialog), std::vector<int>{2});

  Click(dialog.GetRow(0).browse);
  EXPECT_EQ(dialog.askedCaption, "Select ROM for slot 0");
  dialog.answer.clear();  // cancelled: nothing changes
  Click(dialog.GetRow(zmRomsDialog::OsRow).browse);
  EXPECT_EQ(dialog.askedCaption, "Select OS ROM");
  EXPECT_EQ(dialog.GetRow(zmRomsDialog::OsRow).path->GetValue(), "roms/os12.rom");
}

TEST_F(RomsDialogTest, OkAndApplyTakeTheControlsAndTheirOwnReturnCodes) {
  for (int button : {int(wxID_OK), zmRomsDialog::ApplyAndReset}) {
    TestRomsDialog dialog(nullptr, Roms());
    const int result = RunModal(dialog, [&] {
      dialog.GetRow(7).path->SetValue("extra.rom");
      dialog.GetRow(7).ram->SetValue(true);
      dialog.GetRow(3).ram->SetValue(false);
      dialog.GetRow(zmRomsDialog::OsRow).path->SetValue("os/other.rom");
      Choose(dialog.GetRow(14).fs);
      Click(dialog.FindWindow(button));
    });
    EXPECT_EQ(result, button);
    const zmRomsConfig& roms = dialog.GetRomsConfig();
    EXPECT_EQ(roms.slots[7], (zmRomSlot{"extra.rom", true}));
    EXPECT_EQ(roms.slots[3], (zmRomSlot{"work.ram", false}));
    EXPECT_EQ(roms.slots[15], (zmRomSlot{"roms/basic2.rom", false}));
    EXPECT_EQ(roms.osPath, "os/other.rom");
    EXPECT_EQ(roms.fsSlot, 14);
    EXPECT_EQ(roms.fsRoms, Roms().fsRoms);  // carried through unchanged
    EXPECT_EQ(roms.dialogRect, (zmRect{dialog.GetPosition().x, dialog.GetPosition().y, dialog.GetSize().x,
                                       dialog.GetSize().y}));
  }
}

TEST_F(RomsDialogTest, CancelAfterBrowsingReturnsCancelAndKeepsThePosition) {
  TestRomsDialog dialog(nullptr, Roms());
  dialog.answer = "/elsewhere/new.rom";
  const int result = RunModal(dialog, [&] {
    Click(dialog.GetRow(5).browse);
    dialog.Move(10, 10);
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(dialog.GetRomsConfig().dialogRect, Roms().dialogRect);
}

TEST_F(RomsDialogTest, IsPlacedAndSizedFromTheStoredRectangle) {
  TestRomsDialog sized(nullptr, Roms());  // height -1: the layout's height stays
  zmRomsConfig unsized = Roms();
  unsized.dialogRect = {};
  TestRomsDialog laidOut(nullptr, unsized);
  EXPECT_EQ(sized.GetPosition(), wxPoint(100, 80));
  EXPECT_EQ(sized.GetSize().x, 640);
  EXPECT_EQ(sized.GetSize().y, laidOut.GetSize().y);

  zmRomsConfig full = Roms();
  full.dialogRect = {50, 60, 700, 300};  // shorter than all rows: they scroll
  TestRomsDialog both(nullptr, full);
  EXPECT_EQ(both.GetRect(), wxRect(50, 60, 700, 300));
}

}  // namespace
