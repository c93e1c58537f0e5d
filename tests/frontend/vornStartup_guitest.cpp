// How the desktop program starts when something is missing: no INI file, no
// OS ROM, a sideways ROM it cannot read, a bad command line, no display.
#include <gtest/gtest.h>

#include <algorithm>

#include "testSupport.h"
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
  // Why these tests cannot run here, or empty when the X display is open.
  std::string MissingDisplay() const { return session_.display() ? std::string() : session_.WhyNot(); }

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
  if (const std::string why = MissingDisplay(); !why.empty()) GTEST_SKIP() << why;
  const RunsAnywayCase& c = GetParam();
  if (c.ini) vornGui::WriteText(dir_ / "vorn.ini", c.ini);
  vornGui::VornProcess vorn(dir_, {});

  const std::optional<Window> frame = session_.WaitForWindow(vorn.pid(), vornGui::kMainTitle, 30);
  ASSERT_TRUE(frame) << vorn.Output();
  ASSERT_TRUE(vornGui::WaitForMessageBox(session_, vorn.pid(), *frame, 30)) << "no message box; " << vorn.Output();
  const std::string output = vorn.Output();
  for (const std::string& message : c.messages) EXPECT_NE(output.find(message), std::string::npos) << message;
  // A missing key takes its default without a word.
  for (const char* quiet : {"FrameSkip", "scanlines mode"}) EXPECT_EQ(output.find(quiet), std::string::npos) << output;

  EXPECT_GE(vornGui::DismissMessageBoxes(session_, vorn.pid(), *frame), 1);
  vornGui::Pause(500);
  ASSERT_TRUE(vorn.Running()) << vorn.Output();
  session_.RequestClose(*frame);
  const std::optional<int> status = vorn.WaitForExit(30);
  ASSERT_TRUE(status) << "still running after the close; " << session_.DescribeWindows(vorn.pid()) << "; "
                         << vorn.Output();
  EXPECT_EQ(*status, 0) << vorn.Output();

  const std::string ini = vornGui::ReadText(dir_ / "vorn.ini");
  EXPECT_NE(ini.find("[Misc/WindowRect]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FrameSkip=1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VornRunsAnywayTest,
    ::testing::Values(
        RunsAnywayCase{"MissingOsRom",
                       "[Roms]\nOs=no-such-os.rom\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\n"
                       "WindowedScanlinesMode=single\n",
                       {"OS ROM: failed to load \"no-such-os.rom\"", "OS ROM: Using default dummy ROM",
                        "OS ROM: BBC will hang, use ROMs dialog to set OS ROM."}}),
    [](const ::testing::TestParamInfo<RunsAnywayCase>& info) { return std::string(info.param.name); });

// The first start (no INI file) asks for the folder of the ROM images before
// the main window comes up. "Not now" leaves one message, about the OS ROM,
// and none about settings the user never made; the INI file is written at
// the close all the same.
TEST_F(VornStartupTest, AFirstStartAsksForTheRomFolderAndNotNowSaysWhyTheBbcCannotStart) {
  if (const std::string why = MissingDisplay(); !why.empty()) GTEST_SKIP() << why;
  vornGui::VornProcess vorn(dir_, {});
  const std::optional<Window> question = session_.WaitForWindow(vorn.pid(), "ROM images needed", 30);
  ASSERT_TRUE(question) << session_.DescribeWindows(vorn.pid()) << "; " << vorn.Output();
  for (Window window : session_.TopLevels(vorn.pid())) EXPECT_NE(session_.Title(window), vornGui::kMainTitle);
  vornGui::Xdotool("windowfocus --sync " + std::to_string(*question) + " key Escape");

  const std::optional<Window> frame = session_.WaitForWindow(vorn.pid(), vornGui::kMainTitle, 30);
  ASSERT_TRUE(frame) << vorn.Output();
  ASSERT_TRUE(vornGui::WaitForMessageBox(session_, vorn.pid(), *frame, 30)) << "no message box; " << vorn.Output();
  const std::string output = vorn.Output();
  EXPECT_NE(output.find("No OS ROM is set, so the BBC cannot start."), std::string::npos) << output;
  for (const char* unasked : {"invalid value", "scanlines mode", "keymap", "SetKeymap", "failed to load"})
    EXPECT_EQ(output.find(unasked), std::string::npos) << unasked << " in " << output;
  EXPECT_EQ(vornGui::DismissMessageBoxes(session_, vorn.pid(), *frame), 1) << output;

  vornGui::Pause(500);
  ASSERT_TRUE(vorn.Running()) << vorn.Output();
  session_.RequestClose(*frame);
  const std::optional<int> status = vorn.WaitForExit(30);
  ASSERT_TRUE(status) << "still running after the close; " << session_.DescribeWindows(vorn.pid());
  EXPECT_EQ(*status, 0) << vorn.Output();
  // Without a vorn.ini where it starts, the settings go to the user's configuration folder.
  const std::string ini = vornGui::ReadText(dir_ / ".config" / "vorn" / "vorn.ini");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "vorn.ini"));
  EXPECT_NE(ini.find("[Misc/WindowRect]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("FrameSkip=1"), std::string::npos) << ini;
}

// A start that ends: the error is shown, the main window never appears and
// no INI file is touched.
struct EndsCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
  bool withIniFile = true;  // the directory holds vorn.ini
};

class VornEndsTest : public VornStartupTest, public ::testing::WithParamInterface<EndsCase> {};

TEST_P(VornEndsTest, ShowsTheErrorAndEndsWithoutShowingTheFrame) {
  if (const std::string why = MissingDisplay(); !why.empty()) GTEST_SKIP() << why;
  const EndsCase& c = GetParam();
  const std::string ini = "[Roms]\nOs=no-such-os.rom\n15=no-such-basic.rom\n";
  if (c.withIniFile) vornGui::WriteText(dir_ / "vorn.ini", ini);
  vornGui::VornProcess vorn(dir_, c.arguments);

  ASSERT_TRUE(vornGui::WaitForMessageBox(session_, vorn.pid(), 0, 30)) << "no message box; " << vorn.Output();
  EXPECT_NE(vorn.Output().find(c.message), std::string::npos) << vorn.Output();
  for (Window window : session_.TopLevels(vorn.pid())) EXPECT_NE(session_.Title(window), vornGui::kMainTitle);

  vornGui::DismissMessageBoxes(session_, vorn.pid());
  const std::optional<int> status = vorn.WaitForExit(30);
  ASSERT_TRUE(status) << "still running after the error was shown";
  EXPECT_NE(*status, 0);
  if (c.withIniFile) {
    EXPECT_EQ(vornGui::ReadText(dir_ / "vorn.ini"), ini);
  } else {
    EXPECT_FALSE(std::filesystem::exists(dir_ / "vorn.ini"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VornEndsTest,
    ::testing::Values(EndsCase{"UnreadableSidewaysRom", {}, "ROM 15: failed to load \"no-such-basic.rom\""},
                      EndsCase{"SelectIniWithoutFiles",
                               {"-selectini"},
                               "No files matching \"*.ini\" for -selectini",
                               false},
                      EndsCase{"BadCommandLine",
                               {"-inisave", "YES"},
                               "STATE must be \"yes\"/\"no\", \"on\"/\"off\" or \"true\"/\"false\".",
                               true}),
    [](const ::testing::TestParamInfo<EndsCase>& info) { return std::string(info.param.name); });

// "-inifile game.ssd": the disc image is not read as settings and is the
// same file after the close; the settings go to the fallback file.
TEST_F(VornStartupTest, AnIniFileThatIsADiscImageIsNeverWrittenOver) {
  if (const std::string why = MissingDisplay(); !why.empty()) GTEST_SKIP() << why;
  std::string disc(40 * 10 * 256, '\0');
  disc.replace(0, 8, "GAME    ");
  vornGui::WriteText(dir_ / "game.ssd", disc);
  vornGui::VornProcess vorn(dir_, {"-inifile", "game.ssd"});

  // Read as no settings: a first start, which asks for the ROM folder.
  const std::optional<Window> question = session_.WaitForWindow(vorn.pid(), "ROM images needed", 30);
  ASSERT_TRUE(question) << session_.DescribeWindows(vorn.pid()) << "; " << vorn.Output();
  // The warning's box comes up over it.
  ASSERT_TRUE(vornGui::WaitForMessageBox(session_, vorn.pid(), *question, 30)) << "no message box; " << vorn.Output();
  vornGui::DismissMessageBoxes(session_, vorn.pid(), *question);
  vornGui::Pause(300);
  vornGui::Xdotool("windowfocus --sync " + std::to_string(*question) + " key Escape");
  const std::optional<Window> frame = session_.WaitForWindow(vorn.pid(), vornGui::kMainTitle, 30);
  ASSERT_TRUE(frame) << session_.DescribeWindows(vorn.pid()) << vorn.Output();
  EXPECT_NE(vorn.Output().find("game.ssd\" is not an INI file (it holds NUL bytes); it is not read and will not be "
                               "written"),
            std::string::npos)
      << vorn.Output();
  for (int round = 0; round < 10 && vornGui::DismissMessageBoxes(session_, vorn.pid(), *frame) > 0; ++round)
    vornGui::Pause(300);
  ASSERT_TRUE(vorn.Running()) << vorn.Output();
  session_.RequestClose(*frame);
  // The close says where the settings went instead, in a box of its own.
  std::optional<int> status;
  for (int round = 0; round < 60 && !status; ++round) {
    vornGui::DismissMessageBoxes(session_, vorn.pid(), *frame);
    status = vorn.WaitForExit(1);
  }
  ASSERT_TRUE(status) << "still running after the close; " << vorn.Output();
  EXPECT_EQ(*status, 0) << vorn.Output();
  EXPECT_EQ(vornGui::ReadText(dir_ / "game.ssd"), disc);
  EXPECT_NE(vorn.Output().find("it is not an INI file, so it is not written over"), std::string::npos) << vorn.Output();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "vorn-unsaved.ini"));
}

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

// The flag list needs no display and starts nothing: it is printed and the
// program ends at once, whichever spelling asks for it.
TEST_F(VornStartupTest, HelpPrintsTheFlagsAndExitsWithoutADisplay) {
  for (const char* spelling : {"--help", "-h", "-HELP"}) {
    vornGui::VornProcess vorn(dir_, {spelling}, {{"DISPLAY", ":65000"}, {"WAYLAND_DISPLAY", ""}});
    const std::optional<int> status = vorn.WaitForExit(30);
    ASSERT_TRUE(status) << spelling << ": still running";
    EXPECT_EQ(*status, 0) << spelling << ": " << vorn.Output();
    const std::string output = vorn.Output();
    for (const char* flag : {"-inifile FILE", "-inioverride FILE", "-mount0", "-autoboot", "@FILE"})
      EXPECT_NE(output.find(flag), std::string::npos) << spelling << ": " << flag << " missing from " << output;
    EXPECT_EQ(output.find("Ignoring unrecognised flag"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "vorn.ini"));
  }
}

// Which INI file is read and which are written at the close, by the
// command line. Every file starts as a complete, quiet configuration, so
// the program starts without a message box.
struct IniFile {
  std::string name;
  const char* text = nullptr;  // null: the configuration of vornGui::BasicIni
};

// An override that changes one setting and keeps the start quiet.
constexpr const char* kOverride = "[Video]\nWidth=700\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n";

struct IniFilesCase {
  const char* name;
  std::vector<IniFile> files;          // written before the start
  std::vector<std::string> arguments;
  const char* listChoice;              // "-selectini" list: the key pressed, or null
  std::vector<std::string> written;    // files that get the window placement
};

class VornIniFilesTest : public VornStartupTest, public ::testing::WithParamInterface<IniFilesCase> {};

TEST_P(VornIniFilesTest, ReadsAndWritesTheFilesTheCommandLineNames) {
  if (const std::string why = MissingDisplay(); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = vornTest::MissingRom({"os12.rom", "basic2.rom"}); !why.empty()) GTEST_SKIP() << why;
  const IniFilesCase& c = GetParam();
  const std::string basic = vornGui::BasicIni(std::filesystem::absolute(vornTest::RomsDir()));
  for (const IniFile& file : c.files) vornGui::WriteText(dir_ / file.name, file.text ? file.text : basic);
  vornGui::VornProcess vorn(dir_, c.arguments);

  if (c.listChoice) {
    const std::optional<Window> list = session_.WaitForWindow(vorn.pid(), "-selectini", 30);
    ASSERT_TRUE(list) << "no INI file list; " << vorn.Output();
    vornGui::Xdotool("windowfocus --sync " + std::to_string(*list) + " key " + c.listChoice);
  }
  if (c.written.empty() && c.listChoice) {
    // A cancelled choice ends the program without a message.
    const std::optional<int> status = vorn.WaitForExit(30);
    ASSERT_TRUE(status) << "still running after the list was cancelled";
    EXPECT_NE(*status, 0);
    EXPECT_EQ(vorn.Output().find("vorn: "), std::string::npos) << vorn.Output();
  } else {
    const std::optional<Window> frame = session_.WaitForWindow(vorn.pid(), vornGui::kMainTitle, 30);
    ASSERT_TRUE(frame) << vorn.Output();
    vornGui::Pause(500);
    EXPECT_EQ(session_.TopLevels(vorn.pid()).size(), 1u) << "a message box came up; " << vorn.Output();
    session_.RequestClose(*frame);
    const std::optional<int> status = vorn.WaitForExit(30);
    ASSERT_TRUE(status) << "still running after the close; " << session_.DescribeWindows(vorn.pid()) << "; "
                         << vorn.Output();
    EXPECT_EQ(*status, 0) << vorn.Output();
  }

  for (const IniFile& file : c.files) {
    const bool written = std::find(c.written.begin(), c.written.end(), file.name) != c.written.end();
    const std::string now = vornGui::ReadText(dir_ / file.name);
    EXPECT_EQ(now.find("[Misc/WindowRect]") != std::string::npos, written) << file.name << ":\n" << now;
    if (!written) {
      EXPECT_EQ(now, file.text ? file.text : basic) << file.name << " changed";
    }
  }
  for (const std::string& file : c.written)
    EXPECT_TRUE(std::filesystem::exists(dir_ / file)) << file << " was not written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VornIniFilesTest,
    ::testing::Values(
        IniFilesCase{"IniFile", {{"vorn.ini"}, {"other.ini"}}, {"-inifile", "other.ini"}, nullptr, {"other.ini"}},
        // Override files are for one run: nothing is saved unless asked for,
        // and then only the main file.
        IniFilesCase{"OverrideLeavesEveryFile",
                     {{"vorn.ini"}, {"o.ini", kOverride}},
                     {"-inioverride", "o.ini"},
                     nullptr,
                     {}},
        IniFilesCase{"OverrideWithIniSave",
                     {{"vorn.ini"}, {"o.ini", kOverride}},
                     {"-inioverride", "o.ini", "-inisave", "yes"},
                     nullptr,
                     {"vorn.ini"}},
        // The chosen file replaces the -inifile one.
        IniFilesCase{"SelectIni", {{"chosen.ini"}}, {"-selectini", "-inifile", "x.ini"}, "Return", {"chosen.ini"}},
        IniFilesCase{"SelectIniCancelled", {{"chosen.ini"}}, {"-selectini"}, "Escape", {}}),
    [](const ::testing::TestParamInfo<IniFilesCase>& info) { return std::string(info.param.name); });

}  // namespace
