// The desktop program opening the file its command line names, as a file
// manager starts it ("vorn FILE"): a disc boots from drive 0, a tape waits in
// the deck for *TAPE and CHAIN "", a snapshot is restored; a second start
// with a file hands it to the window already running and ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../tools/dfsDisc.h"
#include "../tools/runTool.h"
#include "testSupport.h"
#include "vornGuiSupport.h"

namespace {

namespace fs = std::filesystem;

// Each program below turns the background blue (MODE 1, then VDU 19,0,4;0;:
// teletext has no palette), so the
// share of blue in the picture shows that the file was used.
double BlueShare(const vornGui::Picture& picture) {
  int blue = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.At(x, y);
      blue += (p & 0xFF) > 128 && (p >> 16 & 0xFF) < 64 && (p >> 8 & 0xFF) < 64;
    }
  const int pixels = picture.width * picture.height;
  return pixels > 0 ? double(blue) / pixels : 0.0;
}

class VornOpenFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session_.display()) GTEST_SKIP() << session_.WhyNot();
    if (const std::string why = vornTest::MissingRom({"os12.rom", "basic2.rom", "dfs226.rom"}); !why.empty()) GTEST_SKIP() << why;
    dir_ = vornGui::MakeTempDir("vorn-open");
    ASSERT_FALSE(dir_.empty());
    // A runtime folder of the test's own: no Vorn outside the test takes its files.
    runtime_ = dir_ / "run";
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    roms_ = fs::absolute(vornTest::RomsDir());
    vornGui::WriteText(dir_ / "vorn.ini",
                       "[Roms]\nOs=" + (roms_ / "os12.rom").string() + "\n14=" + (roms_ / "dfs226.rom").string() +
                           "\n15=" + (roms_ / "basic2.rom").string() +
                           "\n[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n"
                           "[Misc]\nLimitSpeed=1\nDiscInterface=acorn1770\n[Keyboard]\nSelectedKeymap=default\nByCharacter=1\n");
  }
  void TearDown() override {
    vorns_.clear();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  vornGui::VornProcess& Start(const std::vector<std::string>& arguments) {
    vorns_.push_back(std::make_unique<vornGui::VornProcess>(
        dir_, arguments, std::vector<std::pair<std::string, std::string>>{{"XDG_RUNTIME_DIR", runtime_.string()}}));
    return *vorns_.back();
  }
  std::optional<Window> MainWindow(vornGui::VornProcess& vorn) {
    return session_.WaitForWindow(vorn.pid(), vornGui::kMainTitle, 30);
  }
  // Waits up to `seconds` for the picture to turn blue.
  ::testing::AssertionResult TurnsBlue(Window window, int seconds) {
    const auto deadline = vornGui::Clock::now() + std::chrono::seconds(seconds);
    double share = 0;
    while (vornGui::Clock::now() < deadline) {
      share = BlueShare(vornGui::Grab(session_, window));
      if (share > 0.5) return ::testing::AssertionSuccess();
      vornGui::Pause(250);
    }
    return ::testing::AssertionFailure() << "blue share " << share << ", " << session_.DescribeWindows(vorns_.back()->pid());
  }
  // vorn-headless on the OS and BASIC with the disc filing system, as the INI file has them.
  vornTest::ToolResult Headless(const std::string& arguments) {
    return vornTest::RunTool(vornTest::ToolPath("vorn-headless") + " --os " + vornTest::ShellQuote((roms_ / "os12.rom").string()) + " --rom 14=" +
                             vornTest::ShellQuote((roms_ / "dfs226.rom").string()) + " --rom 15=" +
                             vornTest::ShellQuote((roms_ / "basic2.rom").string()) + " --interface acorn1770 " + arguments);
  }
  // A snapshot of the machine at the BASIC prompt with a blue background.
  fs::path BlueSnapshot() {
    const fs::path state = dir_ / "blue.vsnap";
    const vornTest::ToolResult made =
        Headless("--keys " + vornTest::ShellQuote("wait 2 s; type \"MODE1\\nVDU19,0,4;0;\\n\"; wait 1 s") + " --save-state " +
                 vornTest::ShellQuote(state.string()));
    EXPECT_EQ(made.status, 0) << made.output;
    return state;
  }
  void CloseAll() {
    for (auto& vorn : vorns_) {
      if (!vorn->Running()) continue;
      if (const auto window = session_.WaitForWindow(vorn->pid(), vornGui::kMainTitle, 1))
        session_.RequestClose(*window);
      EXPECT_TRUE(vorn->WaitForExit(30)) << "still running after the close";
    }
  }

  vornGui::XSession session_;
  fs::path dir_, runtime_, roms_;
  std::vector<std::unique_ptr<vornGui::VornProcess>> vorns_;
};

TEST_F(VornOpenFileTest, ADiscBootsFromDriveZero) {
  const std::string boot = "MODE1\rVDU19,0,4;0;\r";
  const std::vector<uint8_t> disc =
      vornTest::BuildDfsDisc("BLUE", {{"!BOOT", 0, 0, std::vector<uint8_t>(boot.begin(), boot.end())}}, 3);
  std::ofstream(dir_ / "blue.ssd", std::ios::binary).write(reinterpret_cast<const char*>(disc.data()),
                                                            std::streamsize(disc.size()));
  vornGui::VornProcess& vorn = Start({(dir_ / "blue.ssd").string()});
  const std::optional<Window> window = MainWindow(vorn);
  ASSERT_TRUE(window) << vorn.Output();
  EXPECT_TRUE(TurnsBlue(*window, 20)) << "the disc's !BOOT did not run\n" << vorn.Output();
  CloseAll();
}

TEST_F(VornOpenFileTest, ATapeWaitsInTheDeckForChain) {
  const fs::path tape = dir_ / "blue.uef";
  const vornTest::ToolResult saved = Headless(
      "--save-tape " + vornTest::ShellQuote(tape.string()) + " --keys " +
      vornTest::ShellQuote("wait 2 s; type \"*TAPE\\n10MODE1:VDU19,0,4;0;\\nSAVE \\\"P\\\"\\n\"; wait-text \"RECORD then RETURN\"; "
                 "type \"\\n\"; wait 20 s"));
  ASSERT_EQ(saved.status, 0) << saved.output;
  vornGui::VornProcess& vorn = Start({tape.string()});
  const std::optional<Window> window = MainWindow(vorn);
  ASSERT_TRUE(window) << vorn.Output();
  vornGui::Pause(2500);  // the boot screen
  // Keys by character, on the X server's US layout: * is SHIFT+8, " SHIFT+'.
  ASSERT_TRUE(vornGui::Xdotool("windowfocus --sync " + std::to_string(*window) +
                               " key --delay 150 shift+8 t a p e Return c h a i n shift+apostrophe shift+apostrophe "
                               "Return"));
  EXPECT_TRUE(TurnsBlue(*window, 40)) << "CHAIN \"\" did not load the program from the tape\n" << vorn.Output();
  CloseAll();
}

TEST_F(VornOpenFileTest, ASnapshotIsRestored) {
  const fs::path state = BlueSnapshot();
  vornGui::VornProcess& vorn = Start({state.string()});
  const std::optional<Window> window = MainWindow(vorn);
  ASSERT_TRUE(window) << vorn.Output();
  EXPECT_TRUE(TurnsBlue(*window, 10)) << "the snapshot's blue screen did not come back\n" << vorn.Output();
  CloseAll();
}

TEST_F(VornOpenFileTest, ASecondStartHandsItsFileToTheRunningWindow) {
  const fs::path state = BlueSnapshot();
  vornGui::VornProcess& first = Start({});
  const std::optional<Window> window = MainWindow(first);
  ASSERT_TRUE(window) << first.Output();
  vornGui::Pause(2000);
  EXPECT_LT(BlueShare(vornGui::Grab(session_, *window)), 0.1);

  vornGui::VornProcess& second = Start({state.string()});
  EXPECT_EQ(second.WaitForExit(10), 0) << second.Output();
  EXPECT_NE(second.Output().find("running"), std::string::npos) << second.Output();
  EXPECT_TRUE(TurnsBlue(*window, 10)) << "the running window did not restore the snapshot\n" << first.Output();
  CloseAll();
}

TEST_F(VornOpenFileTest, AFileOfNoKnownKindIsNamedAndTheMachineRuns) {
  vornGui::WriteText(dir_ / "notes.txt", "not a disc\n");
  vornGui::VornProcess& vorn = Start({(dir_ / "notes.txt").string()});
  const std::optional<Window> window = MainWindow(vorn);
  ASSERT_TRUE(window) << vorn.Output();
  vornGui::Pause(1000);
  EXPECT_NE(vorn.Output().find("notes.txt"), std::string::npos) << vorn.Output();
  vornGui::DismissMessageBoxes(session_, vorn.pid(), *window);
  CloseAll();
}

}  // namespace
