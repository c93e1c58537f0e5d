// Short key taps reach the BBC: a key let go again before the machine's
// keyboard scan has looked at it still types its letter once, with the keys
// by character and by position. The letters typed at BASIC's prompt are read
// back from a quick snapshot (Home) through vorn-headless's text dump.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <tuple>

#include "testSupport.h"
#include "vornGuiSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kLetters = "abcdefghijklmnopqrst";

// The OS and BASIC at real speed, keys by character or by position.
std::string TapIni(bool byCharacter) {
  std::string ini = vornGui::BasicIni(fs::absolute(vornTest::RomsDir()));
  const std::string group = "[Keyboard]\n";
  ini.insert(ini.find(group) + group.size(), std::string("ByCharacter=") + (byCharacter ? "1" : "0") + "\n");
  return ini;
}

// The screen's text of a snapshot, as vorn-headless reads it.
std::string ScreenText(const fs::path& dir, const fs::path& snapshot) {
  const fs::path roms = fs::absolute(vornTest::RomsDir());
  const fs::path text = dir / "screen.txt";
  const std::string command = (fs::path(VORN_BINARY_DIR) / "tools" / "vorn-headless").string() + " --os " +
                              (roms / "os12.rom").string() + " --rom 15=" + (roms / "basic2.rom").string() +
                              " --load-state " + snapshot.string() + " --frames 1 --text-dump " + text.string() +
                              " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "(vorn-headless failed on the snapshot)";
  return vornGui::ReadText(text);
}

// The line of the screen after BASIC's prompt that the letters went to.
std::string PromptLine(const std::string& screen) {
  std::string line, last;
  std::istringstream in(screen);
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '>') last = line.substr(1);
  while (!last.empty() && last.back() == ' ') last.pop_back();
  return last;
}

class VornKeyTapsTest : public ::testing::TestWithParam<std::tuple<bool, int>> {
 protected:
  void SetUp() override {
    if (!session_.display()) GTEST_SKIP() << session_.WhyNot();
    if (const std::string why = vornTest::MissingRom({"os12.rom", "basic2.rom"}); !why.empty()) GTEST_SKIP() << why;
    dir_ = vornGui::MakeTempDir("vorn-taps");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  vornGui::XSession session_;
  fs::path dir_;
};

// Twenty letters, each held for the case's time, 100 ms apart: each arrives
// once, in order (CAPS LOCK is on after the boot).
TEST_P(VornKeyTapsTest, EveryTapTypesItsLetterOnce) {
  const auto [byCharacter, holdMs] = GetParam();
  vornGui::WriteText(dir_ / "vorn.ini", TapIni(byCharacter));
  vornGui::VornProcess vorn(dir_, {});
  const std::optional<Window> frame = session_.WaitForWindow(vorn.pid(), vornGui::kMainTitle, 30);
  ASSERT_TRUE(frame) << vorn.Output();
  vornGui::Pause(3000);  // the boot to BASIC's prompt

  ASSERT_TRUE(vornGui::TypeKeys(*frame, vornGui::KeyNames(kLetters), holdMs, 100));
  vornGui::Pause(300);
  ASSERT_TRUE(vornGui::TypeKeys(*frame, {"Home"}));
  const fs::path snapshot = dir_ / "vorn-quick.vsnap";
  for (int i = 0; i < 50 && !fs::exists(snapshot); ++i) vornGui::Pause(100);
  ASSERT_TRUE(fs::exists(snapshot)) << "no quick snapshot was written; output:\n" << vorn.Output();
  vornGui::Pause(300);  // written through a temporary file, complete once it has its name

  std::string upper = kLetters;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::string screen = ScreenText(dir_, snapshot);
  EXPECT_EQ(PromptLine(screen), upper) << (byCharacter ? "by character" : "by position") << ", held " << holdMs
                                       << " ms; the screen:\n"
                                       << screen;
  session_.RequestClose(*frame);
  EXPECT_TRUE(vorn.WaitForExit(30));
}

std::string TapName(const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
  return std::string(std::get<0>(info.param) ? "ByCharacter" : "ByPosition") + "Held" +
         std::to_string(std::get<1>(info.param)) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Holds, VornKeyTapsTest,
                         ::testing::Combine(::testing::Values(false, true), ::testing::Values(5, 10, 20, 30)), TapName);

}  // namespace
