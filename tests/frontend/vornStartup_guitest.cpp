// How the desktop program starts when something is missing: no INI file, no
// OS ROM, a sideways ROM it cannot read, a bad command line, no display.
#include <gtest/gtest.h>

#include "vornGuiSupport.h"

namespace {

class VornStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vornGui::MakeTempDir("vorn-startup");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  void RequireDisplay() {
    if (!session_.display()) GTEST_SKIP() << session_.WhyNot();
  }

  vornGui::XSession session_;
  std::filesystem::path dir_;
};

// A start that goes on despite what is missing: the messages are shown (and
// copied to standard error), the machine runs, and closing the window writes
// the INI file.
struct RunsAnywayCase {
  const char* name;
  const char* ini;  // null: no INI file at all
  std::vector<std::string> messages;
};

class VornRunsAnywayTest : public VornStartupTest, public ::testing::WithParamInterface<RunsAnywayCase> {};

TEST_P(VornRunsAnywayTest, ShowsTheMessagesRunsAndWritesTheIniFileAtClose) {
  RequireDisplay();
  const RunsAnywayCase& c = GetParam();
  if (c.ini) vornGui::WriteText(dir_ / "vorn.ini", c.ini);
  vornGui::VornProcess vorn(dir_, {});

  const std::optional<Window> frame = session_.WaitForWindow(vorn.pid(), "BBC Emulator", 30);
  ASSERT_TRUE(frame) << vorn.Output();
  ASSERT_TRUE(vornGui::WaitForMessageBox(session_, vorn.pid(), *frame, 30)) << "no message box; " << vorn.Output();
  const std::string output = vorn.Output();
  for (const std::string& message : c.messages) EXPECT_NE(output.find(message), std::string::npos) << message;

  EXPECT_GE(vornGui::DismissMessageBoxes(session_, vorn.pid(), *frame), 1);
  vornGui::Pause(500);
  ASSERT_TRUE(vorn.Running()) << vorn.Output();
  session_.RequestClose(*frame);
  const std::optional<int> status = vorn.WaitForExit(30);
  ASSERT_TRUE(status) << "still running after the close";
  EXPECT_EQ(*status, 0) << vorn.Output();

  const std::string ini = vornGui::ReadText(dir_ / "vorn.ini");
  EXPECT_NE(ini.find("[Misc/WindowRect]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FrameSkip=1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VornRunsAnywayTest,
    ::testing::Values(
        // The first start: every setting takes its default, with the warnings
        // the defaults cause, and the OS ROM messages with an empty name.
        RunsAnywayCase{"NoIniFile",
                       nullptr,
                       {"Video/FrameSkip: invalid value 0, set to 1", "Unknown scanlines mode \"\" -- using single",
                        "No keymaps found -- adding default UK QWERTY", "OS ROM: failed to load \"\"",
                        "OS ROM: Using default dummy ROM", "OS ROM: BBC will hang, use ROMs dialog to set OS ROM."}},
        RunsAnywayCase{"MissingOsRom",
                       "[Roms]\nOs=no-such-os.rom\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\n"
                       "WindowedScanlinesMode=single\n",
                       {"OS ROM: failed to load \"no-such-os.rom\"", "OS ROM: Using default dummy ROM",
                        "OS ROM: BBC will hang, use ROMs dialog to set OS ROM."}}),
    [](const ::testing::TestParamInfo<RunsAnywayCase>& info) { return std::string(info.param.name); });

// A start that ends: the error is shown, the main window never appears and
// no INI file is touched.
struct EndsCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

class VornEndsTest : public VornStartupTest, public ::testing::WithParamInterface<EndsCase> {};

TEST_P(VornEndsTest, ShowsTheErrorAndEndsWithoutShowingTheFrame) {
  RequireDisplay();
  const EndsCase& c = GetParam();
  const std::string ini = "[Roms]\nOs=no-such-os.rom\n15=no-such-basic.rom\n";
  vornGui::WriteText(dir_ / "vorn.ini", ini);
  vornGui::VornProcess vorn(dir_, c.arguments);

  ASSERT_TRUE(vornGui::WaitForMessageBox(session_, vorn.pid(), 0, 30)) << "no message box; " << vorn.Output();
  EXPECT_NE(vorn.Output().find(c.message), std::string::npos) << vorn.Output();
  for (Window window : session_.TopLevels(vorn.pid())) EXPECT_NE(session_.Title(window), "BBC Emulator");

  vornGui::DismissMessageBoxes(session_, vorn.pid());
  const std::optional<int> status = vorn.WaitForExit(30);
  ASSERT_TRUE(status) << "still running after the error was shown";
  EXPECT_NE(*status, 0);
  EXPECT_EQ(vornGui::ReadText(dir_ / "vorn.ini"), ini);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VornEndsTest,
    ::testing::Values(EndsCase{"UnreadableSidewaysRom", {}, "ROM 15: failed to load \"no-such-basic.rom\""},
                      EndsCase{"BadCommandLine",
                               {"-inisave", "YES"},
                               "STATE must be \"yes\"/\"no\", \"on\"/\"off\" or \"true\"/\"false\"."}),
    [](const ::testing::TestParamInfo<EndsCase>& info) { return std::string(info.param.name); });

// Without a display there is nothing to show a message in: the program says
// so on standard error and ends, leaving no INI file behind.
TEST_F(VornStartupTest, EndsWithAnErrorWhenThereIsNoDisplay) {
  vornGui::VornProcess vorn(dir_, {}, {{"DISPLAY", ":65000"}, {"WAYLAND_DISPLAY", ""}});
  const std::optional<int> status = vorn.WaitForExit(30);
  ASSERT_TRUE(status) << "still running without a display";
  EXPECT_GT(*status, 0) << vorn.Output();
  EXPECT_NE(vorn.Output().find("DISPLAY"), std::string::npos) << vorn.Output();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "vorn.ini"));
}

}  // namespace
