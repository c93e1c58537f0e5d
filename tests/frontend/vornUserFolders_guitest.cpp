// Where the desktop program keeps its settings and state files: without a
// vorn.ini in the folder it starts from, the INI file is vorn.ini in
// $XDG_CONFIG_HOME/vorn (~/.config/vorn) and the quick-save slot is in
// $XDG_DATA_HOME/vorn (~/.local/share/vorn); a vorn.ini in the start folder
// is still used first, with the slot beside it.
#include <gtest/gtest.h>

#include "testSupport.h"
#include "vornGuiSupport.h"

namespace {

namespace fs = std::filesystem;

class VornUserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session_.display()) GTEST_SKIP() << session_.WhyNot();
    if (const std::string why = vornTest::MissingRom({"os12.rom", "basic2.rom"}); !why.empty()) GTEST_SKIP() << why;
    dir_ = vornGui::MakeTempDir("vorn-folders");
    ASSERT_FALSE(dir_.empty());
    home_ = dir_ / "home";
    start_ = dir_ / "start";
    fs::create_directories(home_);
    fs::create_directories(start_);
  }
  void TearDown() override {
    vorn_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // A fresh user: HOME only, the XDG variables unset (empty), as a desktop
  // session that leaves them to their defaults starts programs.
  std::optional<Window> Start(const std::vector<std::string>& arguments) {
    vorn_ = std::make_unique<vornGui::VornProcess>(
        start_, arguments,
        std::vector<std::pair<std::string, std::string>>{
            {"HOME", home_.string()}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}});
    const std::optional<Window> frame = session_.WaitForWindow(vorn_->pid(), vornGui::kMainTitle, 30);
    vornGui::Pause(1500);
    return frame;
  }
  void QuickSaveAndClose(Window frame) {
    ASSERT_TRUE(vornGui::Xdotool("windowfocus --sync " + std::to_string(frame) + " key Home"));
    vornGui::Pause(1000);
    session_.RequestClose(frame);
    EXPECT_TRUE(vorn_->WaitForExit(30)) << "still running after the close";
  }
  static std::string RomsIni() { return vornGui::BasicIni(fs::absolute(vornTest::RomsDir())); }

  vornGui::XSession session_;
  fs::path dir_, home_, start_;
  std::unique_ptr<vornGui::VornProcess> vorn_;
};

TEST_F(VornUserFoldersTest, AFreshHomeGetsTheSettingsInConfigAndTheQuickSaveInLocalShare) {
  // The ROMs come from an override file, written back with -inisave yes.
  vornGui::WriteText(dir_ / "roms.ini", RomsIni());
  const std::optional<Window> frame = Start({"-inioverride", (dir_ / "roms.ini").string(), "-inisave", "yes"});
  ASSERT_TRUE(frame) << vorn_->Output();
  QuickSaveAndClose(*frame);

  const fs::path ini = home_ / ".config" / "vorn" / "vorn.ini";
  const std::string text = vornGui::ReadText(ini);
  EXPECT_NE(text.find("Os=" + (fs::absolute(vornTest::RomsDir()) / "os12.rom").string()), std::string::npos)
      << ini << ":\n" << text << vorn_->Output();
  EXPECT_NE(text.find("[Misc/WindowRect]"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(home_ / ".local" / "share" / "vorn" / "vorn-quick.vsnap")) << vorn_->Output();
  // Nothing lands in the folder the program started from (but the test's record of its output).
  for (const fs::directory_entry& entry : fs::directory_iterator(start_))
    EXPECT_EQ(entry.path().filename(), "output.txt");
  EXPECT_EQ(fs::status(home_ / ".config" / "vorn").permissions() & fs::perms::others_all, fs::perms::none);
}

TEST_F(VornUserFoldersTest, AVornIniInTheStartFolderStillWinsWithItsQuickSaveBesideIt) {
  vornGui::WriteText(start_ / "vorn.ini", RomsIni());
  fs::create_directories(home_ / ".config" / "vorn");
  const std::string userIni = "[Misc]\nLimitSpeed=1\n";
  vornGui::WriteText(home_ / ".config" / "vorn" / "vorn.ini", userIni);
  const std::optional<Window> frame = Start({});
  ASSERT_TRUE(frame) << vorn_->Output();
  QuickSaveAndClose(*frame);

  EXPECT_NE(vornGui::ReadText(start_ / "vorn.ini").find("[Misc/WindowRect]"), std::string::npos);
  EXPECT_TRUE(fs::exists(start_ / "vorn-quick.vsnap")) << vorn_->Output();
  EXPECT_EQ(vornGui::ReadText(home_ / ".config" / "vorn" / "vorn.ini"), userIni);
  EXPECT_FALSE(fs::exists(home_ / ".local" / "share" / "vorn"));
}

}  // namespace
