// "Hardware" on a display: one interface chosen at a time, the filing system
// ROM per interface, and what "Apply and hard reset" and Cancel hand back.
#include "dialogs/zmHardwareDialog.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "dialogTestSupport.h"

namespace {

using vornDialogTest::Choose;
using vornDialogTest::Click;
using vornDialogTest::RunModal;

using TestHardwareDialog = vornDialogTest::FileAnswering<zmHardwareDialog>;

class HardwareDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    misc_.discInterface = "acorn1770";
    misc_.model = "b";
    misc_.limitSpeed = true;
    roms_.slots[15] = {"basic2.rom", false};
    roms_.slots[14] = {"dfs226.rom", true};
    roms_.fsSlot = 14;
    roms_.fsRoms["acorn1770"] = "dfs226.rom";
    roms_.fsRoms["opus1770"] = "opus.rom";
  }

  static const zmHardwareDialog::Row& RowOf(const zmHardwareDialog& dialog, const char* identifier) {
    for (const zmHardwareDialog::Row& row : dialog.GetRows())
      if (row.choice.identifier == identifier) return row;
    throw std::runtime_error(identifier);
  }

  static std::vector<wxString> On(const zmHardwareDialog& dialog) {
    std::vector<wxString> on;
    for (const zmHardwareDialog::Row& row : dialog.GetRows())
      if (row.radio->GetValue()) on.push_back(row.choice.identifier);
    return on;
  }

  zmMiscConfig misc_;
  zmRomsConfig roms_;
};

TEST_F(HardwareDialogTest, ShowsEveryInterfaceWithItsRomAndTheChosenOneOn) {
  TestHardwareDialog dialog(nullptr, misc_, roms_);
  ASSERT_EQ(dialog.GetRows().size(), 6u);
  EXPECT_EQ(dialog.GetRows()[0].radio->GetLabel(), "None");
  EXPECT_EQ(dialog.GetRows()[0].path, nullptr);
  EXPECT_EQ(dialog.GetRows()[4].radio->GetLabel(), "Opus CHALLENGER 256K");
  EXPECT_EQ(RowOf(dialog, "acorn1770").path->GetValue(), "dfs226.rom");
  EXPECT_EQ(RowOf(dialog, "opus1770").path->GetValue(), "opus.rom");
  EXPECT_EQ(RowOf(dialog, "chal512").path->GetValue(), "");
  EXPECT_EQ(On(dialog), std::vector<wxString>{"acorn1770"});
}

TEST_F(HardwareDialogTest, StoredNamesInAnyCaseOrUnknownShowTheInterfaceTheMachineWouldUse) {
  const std::pair<const char*, const char*> cases[] = {
      {"ACORN1770", "acorn1770"}, {"", "none"}, {"floppy9000", "none"}, {"Chal512", "chal512"}};
  for (const auto& [stored, shown] : cases) {
    misc_.discInterface = stored;
    TestHardwareDialog dialog(nullptr, misc_, roms_);
    EXPECT_EQ(On(dialog), std::vector<wxString>{shown}) << stored;
  }
}

TEST_F(HardwareDialogTest, ChoosingOpusWithSlot15PutsItsRomThereAndKeepsTheRest) {
  roms_.fsSlot = 15;
  TestHardwareDialog dialog(nullptr, misc_, roms_);
  Choose(RowOf(dialog, "opus1770").radio);
  EXPECT_EQ(On(dialog), std::vector<wxString>{"opus1770"});
  const int result = RunModal(dialog, [&] { Click(dialog.FindWindow(wxID_OK)); });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.GetMiscConfig().discInterface, "opus1770");
  EXPECT_TRUE(dialog.GetMiscConfig().limitSpeed);
  EXPECT_EQ(dialog.GetRomsConfig().slots[15], (zmRomSlot{"opus.rom", false}));
  EXPECT_EQ(dialog.GetRomsConfig().slots[14], roms_.slots[14]);
}

TEST_F(HardwareDialogTest, ChoosingNoneEmptiesTheFilingSystemSlotButKeepsItsRamFlag) {
  TestHardwareDialog dialog(nullptr, misc_, roms_);
  Choose(RowOf(dialog, "none").radio);
  Click(dialog.FindWindow(wxID_OK));
  EXPECT_EQ(dialog.GetMiscConfig().discInterface, "none");
  EXPECT_EQ(dialog.GetRomsConfig().slots[14], (zmRomSlot{"", true}));
}

// The running DFS stays when its ROM field is blank, and the dialog says
// which ROM the machine will boot with as the choice changes.
TEST_F(HardwareDialogTest, ABlankRomFieldKeepsTheFilingSystemRomAndTheDialogSaysWhich) {
  roms_.fsRoms["acorn1770"] = "";
  TestHardwareDialog dialog(nullptr, misc_, roms_);
  EXPECT_EQ(dialog.GetRomInUseText(), "Slot 14 will hold dfs226.rom");
  Choose(RowOf(dialog, "opus1770").radio);
  EXPECT_EQ(dialog.GetRomInUseText(), "Slot 14 will hold opus.rom");
  Choose(RowOf(dialog, "acorn1770").radio);
  Click(dialog.FindWindow(wxID_OK));
  EXPECT_EQ(dialog.GetMiscConfig().discInterface, "acorn1770");
  EXPECT_EQ(dialog.GetRomsConfig().slots[14], (zmRomSlot{"dfs226.rom", true}));
}

// Without a filing system slot the ROM still goes into one: the dialog says
// which, and that slot becomes the filing system slot.
TEST_F(HardwareDialogTest, WithoutAFilingSystemSlotTheRomGoesIntoAFreeSlot) {
  roms_.fsSlot = -1;
  roms_.fsRoms["chal256"] = "chal103.rom";
  TestHardwareDialog dialog(nullptr, misc_, roms_);
  Choose(RowOf(dialog, "chal256").radio);
  EXPECT_EQ(dialog.GetRomInUseText(), "Slot 13 will hold chal103.rom");
  Click(dialog.FindWindow(wxID_OK));
  EXPECT_EQ(dialog.GetMiscConfig().discInterface, "chal256");
  EXPECT_EQ(dialog.GetRomsConfig().fsSlot, 13);
  EXPECT_EQ(dialog.GetRomsConfig().slots[13].path, "chal103.rom");
  EXPECT_EQ(dialog.GetRomsConfig().slots[14], roms_.slots[14]);
}

// The dialog says why the machine would not boot the filing system, and
// says nothing once it would.
TEST_F(HardwareDialogTest, SaysWhyTheChosenFilingSystemWillNotBoot) {
  roms_.fsRoms["watford1770"] = "no-such-watford.rom";
  TestHardwareDialog dialog(nullptr, misc_, roms_);
  Choose(RowOf(dialog, "watford1770").radio);
  EXPECT_TRUE(dialog.GetRomProblemText().StartsWith("The ROM cannot be read (")) << dialog.GetRomProblemText();
  Choose(RowOf(dialog, "none").radio);
  EXPECT_EQ(dialog.GetRomProblemText(), "");
  Choose(RowOf(dialog, "chal512").radio);  // no ROM of its own, and the slot's cannot be read
  EXPECT_TRUE(dialog.GetRomProblemText().StartsWith("The ROM cannot be read (")) << dialog.GetRomProblemText();
}

TEST_F(HardwareDialogTest, BrowsingSetsTheInterfacesRomWithItsCaption) {
  TestHardwareDialog dialog(nullptr, misc_, roms_);
  dialog.answer = "/roms/chal103.rom";
  Click(RowOf(dialog, "chal256").browse);
  EXPECT_EQ(dialog.askedCaption, "Select ROM for Opus CHALLENGER 256K");
  EXPECT_EQ(dialog.askedCurrent, "");
  EXPECT_EQ(RowOf(dialog, "chal256").path->GetValue(), "/roms/chal103.rom");
  EXPECT_EQ(On(dialog), std::vector<wxString>{"acorn1770"});  // browsing chooses nothing

  dialog.answer.clear();
  Click(RowOf(dialog, "acorn1770").browse);
  EXPECT_EQ(dialog.askedCurrent, "dfs226.rom");
  EXPECT_EQ(RowOf(dialog, "acorn1770").path->GetValue(), "dfs226.rom");

  Choose(RowOf(dialog, "chal256").radio);
  Click(dialog.FindWindow(wxID_OK));
  EXPECT_EQ(dialog.GetRomsConfig().fsRoms.at("chal256"), "/roms/chal103.rom");
  EXPECT_EQ(dialog.GetRomsConfig().slots[14].path, "/roms/chal103.rom");
}

TEST_F(HardwareDialogTest, CancelAfterBrowsingEndsWithCancel) {
  TestHardwareDialog dialog(nullptr, misc_, roms_);
  dialog.answer = "/roms/other.rom";
  const int result = RunModal(dialog, [&] {
    Click(RowOf(dialog, "acorn1770").browse);
    Choose(RowOf(dialog, "opus1770").radio);
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  EXPECT_EQ(result, wxID_CANCEL);  // the caller copies nothing back
}

}  // namespace
