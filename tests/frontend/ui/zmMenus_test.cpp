// The menu tree (labels, help texts, identifiers, check items) in the menu
// bar and the popup menu, and the states that the settings and the drives
// give it.
#include "frontend/zmMenus.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include "frontend/zmConfig.h"
#include "uiTestSupport.h"

namespace {

enum Kind { kPlain, kCheck, kSubmenu };

struct ItemSpec {
  int id;
  const char* label;
  const char* help;
  Kind kind;
};

// Every item of the four menus with an identifier of its own.
const ItemSpec kItems[] = {
    {1001, "&Quickstart...", "Select game to boot from menu", kPlain},
    {1002, "&Hard reset...", "Reset BBC as if switched off then on", kPlain},
    {2022, "Drive &0", "Controls for drive 0", kSubmenu},
    {2023, " ", "", kPlain},
    {2024, "&Load...", "Insert disc into drive 0", kPlain},
    {2025, "&Save", "Save disc currently in 0", kPlain},
    {2026, "&Unload", "Remove disc from 0", kPlain},
    {2027, "Drive &1", "Controls for drive 1", kSubmenu},
    {2029, "&Load...", "Insert disc into drive 1", kPlain},
    {2032, "Drive &2", "Controls for drive 2", kSubmenu},
    {2035, "&Save", "Save disc currently in 2", kPlain},
    {2037, "Drive &3", "Controls for drive 3", kSubmenu},
    {2041, "&Unload", "Remove disc from 3", kPlain},
    {2100, "&Tape", "Controls for the cassette deck", kSubmenu},
    {2101, "&Load tape...", "Put a UEF or CSW tape image in the cassette deck", kPlain},
    {2102, "&Rewind tape", "Wind the tape back to its start", kPlain},
    {2103, "&Eject tape", "Take the tape out of the deck", kPlain},
    {2104, "&Save tape as...", "Write the tape, with what was saved onto it, as a UEF file", kPlain},
    {1000, "E&xit", "Exit the program", kPlain},
    {1003, "&Sound enabled", "Whether sound will be produced", kCheck},
    {1004, "&Limit speed", "Whether emulator is limited to max real BBC speed", kCheck},
    {1006, "&Fast forward disc access", "Whether emulator should run flat out when acessing the disc", kCheck},
    {2105, "Fast &tape", "Whether emulator should run flat out while a tape plays", kCheck},
    {1007, "&Full screen", "", kCheck},
    {1005, "&Show status bar", "Whether status bar is visible", kCheck},
    {1013, "&Keymap", "Select keyboard mapping", kSubmenu},
    {1014, "&Resolution", "Select window size", kSubmenu},
    {2045, "S&creen type", "Select screen type", kSubmenu},
    {2047, "&Colour", "Colour TV/monitor", kCheck},
    {2048, "&Black && White", "Black && white TV", kCheck},
    {2050, "&Green", "Green screen monitor (green only)", kCheck},
    {2049, "&Amber", "Amber monitor", kCheck},
    {2053, "&Windowed scanlines", "", kSubmenu},
    {2054, "&Single", "", kCheck},
    {2055, "&Double", "", kCheck},
    {2057, "&Full screen scanlines", "", kSubmenu},
    {2058, "&Single", "", kCheck},
    {2059, "&Interlace", "", kCheck},
    {2060, "&Double", "", kCheck},
    {1009, "&ROMs...", "Configure sideways ROMs and OS ROM", kPlain},
    {1010, "S&ound...", "Configure sound output", kPlain},
    {1011, "K&eymaps...", "Define keyboard mappings", kPlain},
    {3030, "&Model", "Choose the BBC model: the machine starts again", kSubmenu},
    {3031, "Model &B", "The BBC Micro Model B (32K)", kCheck},
    {3032, "Model B&+", "The BBC Micro Model B+ (64K); it needs its own OS ROM", kCheck},
    {2063, "&Hardware...", "", kPlain},
    {2043, "&Start recording sound", "", kPlain},
    {2044, "Stop &recording sound...", "", kPlain},
    {1020, "&Save screenshot...", "Save screen contents to disc", kPlain},
    {1008, "&About...", "Show help box", kPlain},
};

// The identifiers of a menu's items in order, 0 for a separator.
std::vector<int> Ids(const wxMenu* menu) {
  std::vector<int> ids;
  for (const wxMenuItem* item : menu->GetMenuItems()) ids.push_back(item->IsSeparator() ? 0 : item->GetId());
  return ids;
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    menus = std::make_unique<zmMenus>(640, 272);
    config.keyboard.keymaps = {Keymap("default"), Keymap("games")};
    config.keyboard.selectedKeymap = "games";
  }
  void Update(bool resolutionEnabled = true) { menus->Update(config, drives, resolutionEnabled); }
  bool Checked(int id) {
    const auto items = menus->Items(id);
    EXPECT_TRUE(items[0] && items[1]) << id;
    if (!items[0] || !items[1]) return false;
    EXPECT_EQ(items[0]->IsChecked(), items[1]->IsChecked()) << id;
    return items[0]->IsChecked();
  }
  bool Enabled(int id) {
    const auto items = menus->Items(id);
    EXPECT_TRUE(items[0] && items[1]) << id;
    if (!items[0] || !items[1]) return false;
    EXPECT_EQ(items[0]->IsEnabled(), items[1]->IsEnabled()) << id;
    return items[0]->IsEnabled();
  }
  wxString Label(int id) {
    const auto items = menus->Items(id);
    EXPECT_EQ(items[0]->GetItemLabel(), items[1]->GetItemLabel()) << id;
    return items[0]->GetItemLabel();
  }

  std::unique_ptr<zmMenus> menus;
  zmConfig config;
  std::array<zmDriveMenuState, 4> drives{};
};

TEST_F(Menus, BothCopiesHoldEveryItemWithItsLabelHelpAndKind) {
  for (const ItemSpec& spec : kItems) {
    SCOPED_TRACE(spec.id);
    for (wxMenuItem* item : menus->Items(spec.id)) {
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->GetItemLabel(), spec.label);
      EXPECT_EQ(item->GetHelp(), spec.help);
      EXPECT_EQ(item->IsCheckable(), spec.kind == kCheck);
      EXPECT_EQ(item->IsSubMenu(), spec.kind == kSubmenu);
    }
  }
  // Distinct objects: a menu hangs in one place only.
  EXPECT_NE(menus->Items(1003)[0], menus->Items(1003)[1]);
}

TEST_F(Menus, TheMenusHoldTheirItemsInOrder) {
  wxMenuBar* bar = menus->MenuBar();
  ASSERT_EQ(bar->GetMenuCount(), 5u);
  const char* titles[] = {"File", "Edit", "Options", "Special", "Help"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
  const std::vector<int> file = {1001, 1002, 0, 2090, 2091, 2092, 2093, 0, 2022, 2027, 2032, 2037, 3008, 2100, 0, 1000};
  const std::vector<int> options = {1003, 1004, 1006, 2105, 1007, 1005, 3005, 1013, 1014, 2045, 2053, 2057, 0, 1009, 1010, 1011, 3030, 2063, 3006};
  EXPECT_EQ(Ids(bar->GetMenu(0)), file);
  EXPECT_EQ(Ids(bar->GetMenu(1)), (std::vector<int>{3003}));
  EXPECT_EQ(Ids(bar->GetMenu(2)), options);
  EXPECT_EQ(Ids(bar->GetMenu(3)), (std::vector<int>{3000, 3001, 3002, 0, 2043, 2044, 0, 1020}));
  EXPECT_EQ(Ids(bar->GetMenu(4)), (std::vector<int>{1008}));
  // Pause has the Pause key, which the BBC keyboard lacks; Paste has none
  // (every combination for it types on the BBC).
  EXPECT_EQ(menus->Items(3000)[0]->GetItemLabel(), "&Pause\tPause");
  EXPECT_EQ(menus->Items(3003)[0]->GetItemLabel(), "&Paste");
  EXPECT_EQ(Ids(menus->Items(2032)[0]->GetSubMenu()), (std::vector<int>{2033, 0, 2034, 2035, 2036}));
  EXPECT_EQ(Ids(menus->Items(2045)[0]->GetSubMenu()), (std::vector<int>{2047, 2048, 2050, 2049}));
  EXPECT_EQ(Ids(menus->Items(1014)[0]->GetSubMenu()), (std::vector<int>{1015, 1016, 1017, 1018}));
  EXPECT_EQ(Ids(menus->Items(2100)[0]->GetSubMenu()), (std::vector<int>{2101, 2102, 2103, 2104}));

  // The popup holds the same five menus under items of its own.
  wxMenu* popup = menus->Popup();
  EXPECT_EQ(Ids(popup), (std::vector<int>{2064, 3004, 2065, 2066, 2067}));
  for (size_t i = 0; i < 5; ++i) {
    const wxMenuItem* item = popup->FindItemByPosition(i);
    EXPECT_EQ(item->GetItemLabel(), titles[i]);
    EXPECT_EQ(item->GetHelp(), "");
    EXPECT_EQ(Ids(item->GetSubMenu()), Ids(bar->GetMenu(i)));
  }
}

TEST(MenuResolution, LabelsFollowTheFrameBufferSize) {
  VORN_REQUIRE_DISPLAY();
  const struct {
    int width, height;
    const char* labels[4];
  } cases[] = {
      {640, 272, {"320x272", "320x544", "640x272", "640x544"}},
      {800, 300, {"400x300", "400x600", "800x300", "800x600"}},
      {701, 257, {"350x257", "350x514", "701x257", "701x514"}},
  };
  for (const auto& c : cases) {
    zmMenus menus(c.width, c.height);
    for (int k = 0; k < 4; ++k) {
      for (wxMenuItem* item : menus.Items(1015 + k)) EXPECT_EQ(item->GetItemLabel(), c.labels[k]);
      const wxSize size = menus.Resolution(1015 + k);
      EXPECT_EQ(wxString::Format("%dx%d", size.x, size.y), c.labels[k]);
    }
  }
}

TEST_F(Menus, CheckItemsFollowTheSettings) {
  const int toggles[] = {1003, 1004, 1005, 1006, 1007};
  bool* fields[] = {&config.sound.enabled, &config.misc.limitSpeed, &config.misc.showStatusBar,
                    &config.misc.fastForwardDiscAccess, &config.video.fullScreen};
  for (size_t i = 0; i < std::size(toggles); ++i) {
    for (bool on : {true, false}) {
      for (bool* field : fields) *field = !on;
      *fields[i] = on;
      Update();
      for (size_t j = 0; j < std::size(toggles); ++j)
        EXPECT_EQ(Checked(toggles[j]), j == i ? on : !on) << toggles[i] << " " << toggles[j];
    }
  }
}

TEST_F(Menus, OneScreenTypeAndOneScanlineModeOfEachKindAreChecked) {
  const int monitorIds[] = {2047, 2048, 2049, 2050};  // types 0 to 3
  for (int type = 0; type < 4; ++type) {
    config.video.monitorType = type;
    Update();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Checked(monitorIds[t]), t == type) << type;
  }
  const struct {
    int windowed, fullScreen;
    bool checks[5];  // 2054 2055 2058 2059 2060
  } cases[] = {
      {0, 0, {true, false, true, false, false}},
      {2, 1, {false, true, false, true, false}},
      {1, 2, {false, false, false, false, true}},
  };
  const int ids[] = {2054, 2055, 2058, 2059, 2060};
  for (const auto& c : cases) {
    config.video.windowedScanlines = c.windowed;
    config.video.fullScreenScanlines = c.fullScreen;
    Update();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Checked(ids[i]), c.checks[i]) << c.windowed << c.fullScreen << ids[i];
  }
}

TEST_F(Menus, ResolutionIsGreyedOutInFullScreenInBothCopies) {
  Update(false);
  EXPECT_FALSE(Enabled(1014));
  Update(true);
  EXPECT_TRUE(Enabled(1014));
}

TEST_F(Menus, DriveSubmenusFollowEachDriveStatus) {
  drives = {zmDriveMenuState{1, "/discs/a&b.dsd"}, zmDriveMenuState{0, "/discs/gone.ssd"},
            zmDriveMenuState{3, "/discs/stale.ssd"}, zmDriveMenuState{2, "/discs/c.ssd"}};
  Update();
  const struct {
    int drive;
    bool submenu, save;
    wxString title;
  } expected[] = {
      {0, true, true, "/discs/a&&b.dsd"},
      {1, true, false, " "},
      {2, false, false, " "},  // the second side: greyed out, title left alone
      {3, true, true, "/discs/c.ssd"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.drive);
    const int b = 2022 + 5 * e.drive;
    EXPECT_EQ(Enabled(b), e.submenu);
    EXPECT_EQ(Label(b + 1), e.title);
    EXPECT_FALSE(Enabled(b + 1));
    if (!e.submenu) continue;
    EXPECT_TRUE(Enabled(b + 2));
    EXPECT_EQ(Enabled(b + 3), e.save);
    EXPECT_EQ(Enabled(b + 4), e.save);
  }
  // Unloading drive 2's pair frees it again.
  drives[0] = {0, ""};
  drives[2] = {0, ""};
  Update();
  EXPECT_TRUE(Enabled(2032));
  EXPECT_FALSE(Enabled(2035));
  EXPECT_EQ(Label(2023), " ");
}

TEST_F(Menus, KeymapItemsStopAtOneThousand) {
  config.keyboard.keymaps.clear();
  for (int i = 0; i < 1001; ++i) config.keyboard.keymaps.emplace_back(wxString::Format("map %d", i));
  config.keyboard.selectedKeymap = "map 999";
  Update();
  EXPECT_EQ(menus->KeymapMenu()->GetMenuItemCount(), 1000u);
  EXPECT_EQ(menus->Items(2021)[0], nullptr);
  EXPECT_EQ(menus->Items(2021)[1], nullptr);
  EXPECT_TRUE(Checked(2020));
  EXPECT_FALSE(Checked(1021));
  EXPECT_EQ(Label(2020), "map 999");
  wxString name;
  EXPECT_TRUE(menus->KeymapName(2020, name));
  EXPECT_EQ(name, "map 999");
  EXPECT_FALSE(menus->KeymapName(2021, name));
  EXPECT_FALSE(menus->KeymapName(1020, name));
}

TEST_F(Menus, KeymapItemsAreRebuiltWhenTheListChanges) {
  Update();
  EXPECT_EQ(menus->KeymapMenu()->GetMenuItemCount(), 2u);
  EXPECT_FALSE(Checked(1021));
  EXPECT_TRUE(Checked(1022));
  EXPECT_TRUE(menus->Items(1022)[0]->IsCheckable());
  EXPECT_EQ(menus->Items(1022)[0]->GetHelp(), "");

  config.keyboard.keymaps = {Keymap("R&D"), Keymap("games"), Keymap("games")};
  config.keyboard.selectedKeymap = "games";
  Update();
  EXPECT_EQ(menus->KeymapMenu()->GetMenuItemCount(), 3u);
  EXPECT_EQ(Label(1021), "R&&D");
  wxString name;
  ASSERT_TRUE(menus->KeymapName(1021, name));
  EXPECT_EQ(name, "R&D");
  // Two keymaps of the selected name: both are checked.
  EXPECT_FALSE(Checked(1021));
  EXPECT_TRUE(Checked(1022));
  EXPECT_TRUE(Checked(1023));

  // The comparison is case-sensitive.
  config.keyboard.selectedKeymap = "GAMES";
  Update();
  EXPECT_FALSE(Checked(1022));
  EXPECT_FALSE(Checked(1023));
}

}  // namespace
