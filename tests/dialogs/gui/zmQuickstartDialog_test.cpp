// "Quickstart" on a display: the sorted game list, choosing by OK or by
// activating an item, adding and removing directories, and what OK and
// Cancel hand back.
#include "dialogs/zmQuickstartDialog.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "dialogTestSupport.h"

namespace {

namespace fs = std::filesystem;
using vornDialogTest::Click;
using vornDialogTest::RunModal;
using vornTest::ScratchDir;
using vornDialogTest::Touch;

class TestQuickstartDialog : public zmQuickstartDialog {
 public:
  using zmQuickstartDialog::zmQuickstartDialog;
  wxString directoryAnswer;              // empty: cancelled
  std::vector<int> removeAnswer;
  bool removeCancelled = false;
  wxArrayString offeredPaths;

 protected:
  bool ChooseDirectory(wxString& path) override {
    if (directoryAnswer.empty()) return false;
    path = directoryAnswer;
    return true;
  }
  bool ChooseDirectoriesToRemove(const wxArrayString& paths, wxArrayInt& selections) override {
    offeredPaths = paths;
    for (int index : removeAnswer) selections.Add(index);
    return !removeCancelled;
  }
};

wxFileName DirOf(const fs::path& path) { return wxFileName::DirName(wxString(path.string())); }

std::vector<wxString> Shown(const wxListCtrl* list) {
  std::vector<wxString> texts;
  for (long item = 0; item < list->GetItemCount(); ++item) texts.push_back(list->GetItemText(item));
  return texts;
}

long ItemOf(wxListCtrl* list, const wxString& text) { return list->FindItem(-1, text); }

void Select(wxListCtrl* list, long item) { list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

class QuickstartDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    Touch(games_.Path() / "Space_a.ssd");
    Touch(games_.Path() / "Space_b.ssd");
    Touch(games_.Path() / "elite.ssd");
    Touch(games_.Path() / "Zork.dsd");
    Touch(games_.Path() / "notes.txt");
    Touch(games_.Path() / "adventure" / "Castle.SSD");
    Touch(more_.Path() / "Arcade.ssd");
    quickstart_.dirs = {DirOf(games_.Path())};
    quickstart_.dialogRect = {60, 40, 520, 380};
  }

  std::string InGames(const std::string& name) const { return (games_.Path() / name).string(); }

  ScratchDir games_, more_;
  zmQuickstartConfig quickstart_;
};

TEST_F(QuickstartDialogTest, ListsEveryGameSortedWithoutRegardToCase) {
  TestQuickstartDialog dialog(nullptr, quickstart_);
  EXPECT_EQ(Shown(dialog.GetList()), (std::vector<wxString>{"Castle", "elite", "Space_a (DS)", "Zork"}));
}

TEST_F(QuickstartDialogTest, OkWithADoubleSidedGameGivesBothSides) {
  TestQuickstartDialog dialog(nullptr, quickstart_);
  const int result = RunModal(dialog, [&] {
    Select(dialog.GetList(), ItemOf(dialog.GetList(), "Space_a (DS)"));
    Click(dialog.FindWindow(wxID_OK));
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(dialog.IsGameChosen());
  EXPECT_EQ(dialog.GetFirstDisc(), InGames("Space_a.ssd"));
  EXPECT_EQ(dialog.GetSecondDisc(), InGames("Space_b.ssd"));
  EXPECT_EQ(dialog.GetQuickstartConfig().dialogRect,
            (zmRect{dialog.GetPosition().x, dialog.GetPosition().y, dialog.GetSize().x, dialog.GetSize().y}));
}

TEST_F(QuickstartDialogTest, ActivatingAnItemChoosesItAndEnds) {
  TestQuickstartDialog dialog(nullptr, quickstart_);
  const int result = RunModal(dialog, [&] {
    wxListCtrl* list = dialog.GetList();
    const long item = ItemOf(list, "Castle");
    Select(list, item);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = item;
    list->GetEventHandler()->ProcessEvent(activated);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(dialog.IsGameChosen());
  EXPECT_EQ(dialog.GetFirstDisc(), InGames("adventure/Castle.SSD"));
  EXPECT_EQ(dialog.GetSecondDisc(), "");
}

TEST_F(QuickstartDialogTest, OkWithoutASelectionChoosesNothingButKeepsAnAddedDirectory) {
  TestQuickstartDialog dialog(nullptr, quickstart_);
  dialog.directoryAnswer = wxString(more_.Path().string());
  const int result = RunModal(dialog, [&] {
    Click(dialog.FindWindow(zmQuickstartDialog::AddDirId));
    Click(dialog.FindWindow(wxID_OK));
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_FALSE(dialog.IsGameChosen());
  EXPECT_EQ(dialog.GetFirstDisc(), "");
  EXPECT_EQ(dialog.GetQuickstartConfig().dirs, (std::vector<wxFileName>{DirOf(games_.Path()), DirOf(more_.Path())}));
}

TEST_F(QuickstartDialogTest, AddingAListedDirectoryAddsNothingButScansAgain) {
  TestQuickstartDialog dialog(nullptr, quickstart_);
  Touch(games_.Path() / "Later.ssd");
  dialog.directoryAnswer = wxString(games_.Path().string());
  Click(dialog.FindWindow(zmQuickstartDialog::AddDirId));
  EXPECT_EQ(dialog.GetQuickstartConfig().dirs.size(), 1u);
  EXPECT_NE(ItemOf(dialog.GetList(), "Later"), -1);

  dialog.directoryAnswer.clear();  // cancelled: nothing at all
  Click(dialog.FindWindow(zmQuickstartDialog::AddDirId));
  EXPECT_EQ(dialog.GetQuickstartConfig().dirs.size(), 1u);

  dialog.directoryAnswer = wxString(more_.Path().string());
  Click(dialog.FindWindow(zmQuickstartDialog::AddDirId));
  EXPECT_NE(ItemOf(dialog.GetList(), "Arcade"), -1);
  EXPECT_EQ(Shown(dialog.GetList()).front(), "Arcade");  // sorted over all directories
}

TEST_F(QuickstartDialogTest, RemovingDirectoriesSwapsInTheLastOnesAndScansAgain) {
  ScratchDir third;
  Touch(third.Path() / "Third.ssd");
  quickstart_.dirs = {DirOf(games_.Path()), DirOf(more_.Path()), DirOf(third.Path())};
  TestQuickstartDialog dialog(nullptr, quickstart_);
  dialog.removeAnswer = {0};
  Click(dialog.FindWindow(zmQuickstartDialog::RemoveDirId));
  ASSERT_EQ(dialog.offeredPaths.size(), 3u);
  EXPECT_EQ(dialog.offeredPaths[0], DirOf(games_.Path()).GetFullPath());
  EXPECT_EQ(dialog.GetQuickstartConfig().dirs, (std::vector<wxFileName>{DirOf(third.Path()), DirOf(more_.Path())}));
  EXPECT_EQ(Shown(dialog.GetList()), (std::vector<wxString>{"Arcade", "Third"}));

  dialog.removeCancelled = true;
  Click(dialog.FindWindow(zmQuickstartDialog::RemoveDirId));
  EXPECT_EQ(dialog.GetQuickstartConfig().dirs.size(), 2u);
}

TEST_F(QuickstartDialogTest, CancelEndsWithCancelAndChoosesNothing) {
  TestQuickstartDialog dialog(nullptr, quickstart_);
  const int result = RunModal(dialog, [&] {
    Select(dialog.GetList(), 0);
    Click(dialog.FindWindow(wxID_CANCEL));
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_FALSE(dialog.IsGameChosen());
  EXPECT_EQ(dialog.GetQuickstartConfig().dialogRect, quickstart_.dialogRect);
}

TEST_F(QuickstartDialogTest, IsPlacedAndSizedFromTheStoredRectangle) {
  TestQuickstartDialog dialog(nullptr, quickstart_);
  EXPECT_EQ(dialog.GetRect(), wxRect(60, 40, 520, 380));
}

}  // namespace
