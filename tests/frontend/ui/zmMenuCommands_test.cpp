// The settings commands of the menus and the About text.
#include "frontend/zmMenuCommands.h"

#include <gtest/gtest.h>

#include <wx/regex.h>

#include "frontend/zmCommandIds.h"
#include "frontend/zmConfig.h"

namespace {

TEST(SettingsCommands, TogglesFlipTheirOwnSettingOnly) {
  const struct {
    int id;
    bool& (*field)(zmConfig&);
  } cases[] = {
      {zmID_LIMIT_SPEED, [](zmConfig& c) -> bool& { return c.misc.limitSpeed; }},
      {zmID_SHOW_STATUS_BAR, [](zmConfig& c) -> bool& { return c.misc.showStatusBar; }},
      {zmID_FAST_FORWARD_DISC, [](zmConfig& c) -> bool& { return c.misc.fastForwardDiscAccess; }},
      {zmID_FULL_SCREEN, [](zmConfig& c) -> bool& { return c.video.fullScreen; }},
  };
  for (const auto& c : cases) {
    zmConfig config;
    const bool before = c.field(config);
    ASSERT_TRUE(zmApplySettingsCommand(c.id, config));
    zmConfig expected;
    c.field(expected) = !before;
    EXPECT_TRUE(config.misc == expected.misc && config.video == expected.video && config.sound == expected.sound)
        << c.id;
    ASSERT_TRUE(zmApplySettingsCommand(c.id, config));
    EXPECT_EQ(c.field(config), before) << c.id;
  }
}

TEST(SettingsCommands, ScreenTypesAndScanlineModes) {
  const struct {
    int id;
    int monitor, windowed, fullScreen;  // -1: unchanged from 5
  } cases[] = {
      {2046, 0, -1, -1}, {2047, 0, -1, -1}, {2048, 1, -1, -1}, {2049, 2, -1, -1}, {2050, 3, -1, -1},
      {2051, 0, -1, -1}, {2052, -1, -1, -1}, {2053, -1, -1, -1}, {2054, -1, 0, -1}, {2055, -1, 2, -1},
      {2056, -1, -1, -1}, {2057, -1, -1, -1}, {2058, -1, -1, 0}, {2059, -1, -1, 1}, {2060, -1, -1, 2},
      {2061, -1, -1, -1}, {2062, -1, -1, -1},
  };
  for (const auto& c : cases) {
    zmConfig config;
    config.video.monitorType = config.video.windowedScanlines = config.video.fullScreenScanlines = 5;
    EXPECT_TRUE(zmApplySettingsCommand(c.id, config)) << c.id;
    EXPECT_EQ(config.video.monitorType, c.monitor < 0 ? 5 : c.monitor) << c.id;
    EXPECT_EQ(config.video.windowedScanlines, c.windowed < 0 ? 5 : c.windowed) << c.id;
    EXPECT_EQ(config.video.fullScreenScanlines, c.fullScreen < 0 ? 5 : c.fullScreen) << c.id;
  }
}

TEST(SettingsCommands, OtherCommandsAreNotSettings) {
  for (int id : {int(zmID_EXIT), int(zmID_SOUND_ENABLED), int(zmID_ABOUT), 1015, 1021, 2022, 2043, 2045, 2063}) {
    zmConfig config;
    EXPECT_FALSE(zmApplySettingsCommand(id, config)) << id;
    EXPECT_TRUE(config.misc == zmConfig().misc && config.video == zmConfig().video) << id;
  }
}

TEST(AboutText, NamesTheProjectsVersionAndTheBuildTime) {
  EXPECT_EQ(zmVersionString(), VORN_VERSION);
  const wxString text = zmAboutText();
  const wxString date = "[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}";
  wxRegEx pattern("^Vorn version ([0-9]+\\.[0-9]+\\.[0-9]+)\n\n[^\n]+\n\nBuilt at [0-9]{2}:[0-9]{2}:[0-9]{2} on " + date +
                  "\n$");
  ASSERT_TRUE(pattern.IsValid());
  ASSERT_TRUE(pattern.Matches(text)) << text;
  EXPECT_EQ(pattern.GetMatch(text, 1), VORN_VERSION);
}

}  // namespace
