// vorn-headless key scripts with the real OS 1.20 and BASIC II: typing,
// keys held and released, function keys, BREAK, waits on the screen (mode
// 7 and the bitmap modes) and on the PC, checks that fail the run naming
// the line, and scripts refused naming the line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "machine/vgmCheck.h"
#include "testSupport.h"
#include "tools/headlessTestFixture.h"

namespace {

namespace fs = std::filesystem;
using vornTest::HeadlessTest;
using vornTest::ShellQuote;

class HeadlessScriptTest : public HeadlessTest {
 protected:
  // Runs the script from a file (its name in messages is that file's path).
  vornTest::ToolResult RunScript(const std::string& script, const std::string& more = "") {
    std::ofstream(Path("s.txt")) << script;
    return Run("--script " + ShellQuote(Path("s.txt")) + " " + more);
  }
  std::string TextDump() {
    std::ifstream in(Path("screen.txt"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(HeadlessScriptTest, TypesAProgramEscapesItAndListsIt) {
  const auto r = RunScript(
      "# the issue's session\n"
      "wait-text \"BASIC\"\n"
      "type \"10 PRINT \\\"Hello\\\"\\n20 GOTO 10\\nRUN\\n\"\n"
      "wait 500 ms\n"
      "press escape\n"
      "type \"LIST\\n\"\n"
      "wait 10 frames\n"
      // The loop is in either line when the key is seen.
      "expect-text \"Escape at line \"\n"
      "expect-text \"   10 PRINT \\\"Hello\\\"\"\n"
      "expect-text \"Hello\\nHello\\n\"\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("exit reason: script-end"), std::string::npos) << r.output;
}

TEST_F(HeadlessScriptTest, AFailedExpectationOrATimeoutEndsTheRunWithOneNamingTheLine) {
  struct Case {
    const char* script;
    const char* line;
    const char* says;
  };
  const Case cases[] = {
      {"wait-text \"BASIC\"\n\nwait-text \"Goodbye\" timeout 1 s\nexpect-text \"never reached\"\n", ":3: ",
       "timed out after 1 s waiting for \"Goodbye\""},
      {"wait 2 s\nexpect-text \"basic\"\n", ":2: ", "expected \"basic\" on the screen"},
      {"wait 2 s\nexpect-no-text \"BASIC\"\n", ":2: ", "did not expect \"BASIC\""},
      {"wait 2 s; wait-pc &0100 timeout 20 frames\n", ":1: ", "waiting for the PC to reach &0100"},
      {"wait 10 s\n", ":1: ", "the run's length"},
  };
  for (const Case& c : cases) {
    const auto r = RunScript(c.script, "--seconds 4");
    EXPECT_EQ(r.status, 1) << c.script << r.output;
    EXPECT_NE(r.output.find(Path("s.txt") + c.line), std::string::npos) << c.script << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.script << r.output;
  }
}

// No ROM is needed: a bad script is refused before anything runs.
TEST(HeadlessScriptRefused, ABadScriptIsRefusedWithStatusTwoAndItsLine) {
  struct Case {
    const char* script;
    const char* where;
  };
  const Case cases[] = {
      {"wait 1 s\npress f10\n", "--keys:2: unknown key 'f10'"},
      {"wait 5\n", "--keys:1: '5' needs a unit"},
      {"# fine\n\nwait-text \"open\n", "--keys:3: the quote is not closed"},
      {"wait 1 s; frobnicate\n", "--keys:1: unknown command 'frobnicate'"},
      {"wait-pc &10000\n", "--keys:1: '&10000' is not an address"},
      {"press a for 3 parsecs\n", "--keys:1: unknown unit 'parsecs'"},
      {"type \"caf\xC3\xA9\"\n", "--keys:1: cannot type the character '\xC3\xA9'"},
      {"wait 1.5 frames\n", "--keys:1: a number of frames must be whole"},
      {"exit now\n", "--keys:1: usage: exit"},
  };
  for (const Case& c : cases) {
    const auto r = vornTest::RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --keys " + ShellQuote(c.script));
    EXPECT_EQ(r.status, 2) << c.script << r.output;
    EXPECT_NE(r.output.find(c.where), std::string::npos) << c.script << r.output;
    EXPECT_EQ(r.output.find("cycles:"), std::string::npos) << "nothing runs for a bad script";
  }
}

// A script file may be up to 1 MB (the parsed commands take some thirty
// times the file's size); a larger one is refused before it is read.
TEST(HeadlessScriptRefused, AScriptFileLargerThanOneMegabyteIsRefused) {
  const fs::path dir = fs::temp_directory_path() / ("vorn-headless-bigscript-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string script = (dir / "s.txt").string();
  const std::string line = "wait 1 frames  # a comment to fill the line\n";
  for (const size_t size : {size_t(1) << 20, (size_t(1) << 20) + 1}) {
    std::string text;
    while (text.size() + line.size() <= size) text += line;
    text += std::string(size - text.size(), '#');
    std::ofstream(script, std::ios::binary) << text;
    const auto r = vornTest::RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --frames 2 --script " +
                                     ShellQuote(script));
    if (size == size_t(1) << 20) {
      EXPECT_EQ(r.status, 1) << r.output;  // it runs, and the run's length comes first
      EXPECT_NE(r.output.find("exit reason: run-limit"), std::string::npos) << r.output;
    } else {
      EXPECT_EQ(r.status, 2) << r.output;
      EXPECT_NE(r.output.find("vorn-headless: script '" + script + "' is larger than 1 MB, the limit for a key script"),
                std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("cycles:"), std::string::npos) << "nothing runs for a script too large";
    }
  }
  fs::remove_all(dir);
}

TEST_F(HeadlessScriptTest, AFunctionKeyTypesItsDefinition) {
  const auto r = Run("--keys " + ShellQuote("wait-text \">\"; type \"*KEY0 PRINT 9*11|M\\n\"; press f0; "
                                            "wait-text \"99\" timeout 1 s"));
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(HeadlessScriptTest, CtrlGRingsTheBell) {
  const auto r = Run("--vgm " + ShellQuote(Path("s.vgm")) +
                     " --keys " + ShellQuote("wait-text \">\"; wait 1 s; press ctrl-g; wait 1 s"));
  ASSERT_EQ(r.status, 0) << r.output;
  const auto vgm = vornTest::ReadFile(Path("s.vgm"));
  ASSERT_TRUE(vgm);
  vornTest::VgmSummary summary;
  ASSERT_TRUE(vornTest::CheckVgm101(*vgm, &summary));
  // A tone channel turned up (latch 1cc1vvvv, cc < 3, vvvv < 15) after the
  // start-up beep (in the first half second) and after the second of waiting.
  bool bell = false;
  for (const auto& w : summary.writes)
    if (w.sample > 44100 && (w.value & 0x90) == 0x90 && ((w.value >> 5) & 3) != 3 && (w.value & 0x0F) != 0x0F)
      bell = true;
  EXPECT_TRUE(bell);
}

TEST_F(HeadlessScriptTest, BreakKeepsTheProgramForOld) {
  const auto r = Run("--keys " + ShellQuote("wait-text \">\"; type \"10 PRINT 1234\\n\"; press break; "
                                            "wait-text \"BASIC\"; type \"OLD\\nLIST\\n\"; "
                                            "wait-text \"   10 PRINT 1234\" timeout 1 s"));
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(HeadlessScriptTest, AKeyHeldLongerRepeatsAndAShortPressDoesNot) {
  const auto r = Run("--text-dump " + ShellQuote(Path("screen.txt")) +
                     " --keys " + ShellQuote("wait-text \">\"; press q; press w for 1 s; press e for 2 frames"));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = TextDump();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex(">Q(W+)E\n"))) << text;
  // The OS repeats after 0.32 s, then every 0.08 s.
  EXPECT_GE(m[1].length(), 5);
  EXPECT_LE(m[1].length(), 12);
}

TEST_F(HeadlessScriptTest, DownAndUpHoldAKeyAcrossCommands) {
  // SHIFT makes capitals only with CAPS LOCK off (with it on, OS 1.20 gives
  // capitals either way), so it is turned off first.
  const auto r = Run("--text-dump " + ShellQuote(Path("screen.txt")) +
                     " --keys " + ShellQuote("wait-text \">\"; press caps-lock; down shift; press a; press b; "
                                             "up shift; press c"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(TextDump().find(">ABc\n"), std::string::npos) << TextDump();
}

TEST_F(HeadlessScriptTest, TextIsReadFromTheBitmapModes) {
  // The typed command never holds the text waited for; the colours vary.
  for (const char* setup : {"MODE 1", "MODE 0", "MODE 2:COLOUR 3:COLOUR 132", "MODE 4", "MODE 5:COLOUR 2",
                            "MODE 1:COLOUR 129:COLOUR 2", "MODE 3", "MODE 6"}) {
    const std::string script = std::string("wait-text \">\"; type \"") + setup +
                               "\\nPRINT \\\"Ab\\\";\\\"c\xC2\xA3#_\\\"\\n\"; wait-text \"Abc\xC2\xA3#_\" timeout 1 s";
    const auto r = Run("--keys " + ShellQuote(script));
    EXPECT_EQ(r.status, 0) << setup << "\n" << r.output;
  }
}

TEST_F(HeadlessScriptTest, WaitPcStopsWhereTheCpuGets) {
  // BASIC prints through WRCHV, which points at OS 1.20's OSWRCH routine at
  // &E0A4; nothing runs in the stack page.
  const auto r = Run("--keys " + ShellQuote("wait-text \">\"; type \"REPEAT PRINT 1;:UNTIL 0\\n\"; "
                                            "wait-pc &E0A4 timeout 1 s; wait-pc 0x0100 timeout 10 ms"));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("--keys:1: timed out after 10 ms waiting for the PC to reach &0100"), std::string::npos)
      << r.output;
}

TEST_F(HeadlessScriptTest, FilesAlongTheWayAndAJsonReport) {
  const auto r = Run("--report json --keys " +
                     ShellQuote("wait-text \"BASIC\"; screenshot " + Path("shot.png") + "; dump-ram " + Path("ram.bin") +
                                "; text-dump " + Path("screen.txt") + "; exit; wait 10 s"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(^\{"cycles": [0-9]+, "frames": [0-9]+, )"))) << r.output;
  EXPECT_NE(r.output.find("\"exit_reason\": \"exit\", \"exit_status\": 0, \"failure\": null"), std::string::npos)
      << r.output;
  vornTest::Picture shot;
  EXPECT_TRUE(vornTest::ReadPng(Path("shot.png"), &shot));
  const auto ram = vornTest::ReadFile(Path("ram.bin"));
  ASSERT_TRUE(ram);
  EXPECT_EQ(ram->size(), 0x8000u);
  EXPECT_NE(TextDump().find("BBC Computer 32K\n\nBASIC\n\n>"), std::string::npos) << TextDump();
}

TEST(HeadlessScriptHelp, HelpDescribesTheScriptLanguageAndEveryKeyName) {
  const auto r = vornTest::RunTool(ShellQuote(vornTest::ToolPath("vorn-headless")) + " --help");
  EXPECT_EQ(r.status, 0);
  for (const char* word : {"--keys SCRIPT", "--script FILE", "wait-text", "wait-pc", "expect-text", "screenshot",
                           "dump-ram", "press KEY [for N ms|frames|s]", "hold KEY (default 100 ms", "f0-f9", "caps-lock", "shift-lock", "copy",
                           "delete", "break", "ctrl-b", "--report text|json", "--wav FILE", "--text-dump FILE"})
    EXPECT_NE(r.output.find(word), std::string::npos) << word;
}

// The README's worked example: a game launched from its disc with f0.
TEST_F(HeadlessScriptTest, AGameLaunchedFromDiscWithAFunctionKey) {
  const fs::path disc = vornTest::DiscsDir() / "bs-bar-beeb.ssd";
  const fs::path dfs = vornTest::RomsDir() / "dfs226.rom";
  if (!fs::exists(disc) || !fs::exists(dfs)) GTEST_SKIP() << "bs-bar-beeb.ssd and dfs226.rom are needed";
  const std::string drive = "--rom 14=" + ShellQuote(dfs.string()) + " --interface acorn1770 --mount0 " +
                            ShellQuote(disc.string()) + " --report json ";
  const std::string launch = "wait-text \"BASIC\"\ntype \"*KEY0 *RUN BARBEEB|M\\n\"\npress f0\nwait 10 s\n";
  auto r = RunScript(launch + "expect-no-text \"Bad command\"\nexpect-no-text \"BASIC\"\n", drive);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"("drive": 0, "reading_seconds": 0\.[0-9]*[1-9])"))) << r.output;
  // The same with a name the disc does not hold fails the check.
  std::string missing = launch;
  missing.replace(missing.find("BARBEEB"), 7, "NOSUCH");
  r = RunScript(missing + "expect-no-text \"Bad command\"\n", drive);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("\"exit_reason\": \"expect-failed\""), std::string::npos) << r.output;
}

}  // namespace
