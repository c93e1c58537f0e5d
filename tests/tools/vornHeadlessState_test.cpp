// vorn-headless --save-state and --load-state: a run continued from a
// snapshot ends exactly where one unbroken run ends, with the same sound
// sample for sample; the snapshot is the same whatever files the run
// wrote; and a snapshot that does not fit the ROM options, or is no
// snapshot, is refused with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "testSupport.h"
#include "tools/headlessTestFixture.h"
#include "tools/runTool.h"

namespace {

namespace fs = std::filesystem;
using vornTest::HeadlessTest;
using vornTest::ShellQuote;

TEST_F(HeadlessTest, ARunContinuedFromASnapshotEndsAsOneUnbrokenRun) {
  // A program keeps changing the screen and the RAM, so that any difference shows.
  const std::string program = " --type '10 PRINT TIME;\" \";RND(1000):GOTO 10\\nRUN\\n'";
  const auto first = Run("--frames 320" + program + " --save-state " + ShellQuote(Path("s.vsnap")));
  ASSERT_EQ(first.status, 0) << first.output;
  const auto rest = Run("--frames 90 --load-state " + ShellQuote(Path("s.vsnap")) + " --dump-ram " +
                        ShellQuote(Path("rest.ram")) + " --png " + ShellQuote(Path("rest.png")));
  ASSERT_EQ(rest.status, 0) << rest.output;
  const auto whole = Run("--frames 410" + program + " --dump-ram " + ShellQuote(Path("whole.ram")) + " --png " +
                         ShellQuote(Path("whole.png")));
  ASSERT_EQ(whole.status, 0) << whole.output;

  EXPECT_NE(rest.output.find("frames: 90\n"), std::string::npos) << rest.output;
  EXPECT_EQ(vornTest::ReadFile(Path("rest.ram")), vornTest::ReadFile(Path("whole.ram")));
  EXPECT_EQ(vornTest::ReadFile(Path("rest.png")), vornTest::ReadFile(Path("whole.png")));
  EXPECT_NE(TeletextRow(*vornTest::ReadFile(Path("whole.ram")), 5), "");
}

TEST_F(HeadlessTest, TheSoundOfARunContinuedFromASnapshotIsTheUnbrokenRunsSampleForSample) {
  // Notes of random pitch over a noise: every channel's phase shows.
  // The chip's raw output goes on sample for sample; the BBC's filtered
  // output starts its filters at rest, and from a fifth of a second on is
  // the unbroken run's to within one step of the sample.
  const std::string notes =
      " --type-delay 20 --type 'REPEAT SOUND 1,-15,RND(200),2:SOUND 2,-9,RND(255),3:SOUND 0,-10,4,3:UNTIL 0\n'";
  for (const auto& [rate, raw] : {std::pair{"44100", true}, {"22050", true}, {"44100", false}}) {
    SCOPED_TRACE(std::string(rate) + (raw ? " raw" : " filtered"));
    const std::string program = notes + (raw ? " --raw-sound" : "");
    const std::string wavRate = std::string(" --wav-rate ") + rate + (raw ? " --raw-sound" : "");
    const auto first = Run("--frames 500" + program + wavRate + " --wav " + ShellQuote(Path("first.wav")) +
                           " --save-state " + ShellQuote(Path("s.vsnap")));
    ASSERT_EQ(first.status, 0) << first.output;
    const auto quiet = Run("--frames 500" + program + " --save-state " + ShellQuote(Path("quiet.vsnap")));
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    const auto rest = Run("--frames 100 --load-state " + ShellQuote(Path("s.vsnap")) + wavRate + " --wav " +
                          ShellQuote(Path("rest.wav")));
    ASSERT_EQ(rest.status, 0) << rest.output;
    const auto whole = Run("--frames 600" + program + wavRate + " --wav " + ShellQuote(Path("whole.wav")));
    ASSERT_EQ(whole.status, 0) << whole.output;

    // The snapshot does not depend on the files the run wrote.
    EXPECT_EQ(vornTest::ReadFile(Path("s.vsnap")), vornTest::ReadFile(Path("quiet.vsnap")));
    const auto a = vornTest::ReadFile(Path("first.wav")), b = vornTest::ReadFile(Path("rest.wav")),
               w = vornTest::ReadFile(Path("whole.wav"));
    ASSERT_TRUE(a && b && w);
    ASSERT_GT(a->size(), 44u);
    ASSERT_GT(b->size(), 44u);
    // The first run's samples and then the continuation's are the unbroken run's.
    std::vector<uint8_t> joined(a->begin() + 44, a->end());
    joined.insert(joined.end(), b->begin() + 44, b->end());
    const std::vector<uint8_t> unbroken(w->begin() + 44, w->end());
    ASSERT_EQ(joined.size(), unbroken.size());
    const size_t before = (a->size() - 44) / 2, settled = before + size_t(std::stoi(rate)) / 5;
    size_t differ = 0;
    for (size_t i = 0; i < joined.size(); i += 2) {
      const int x = int16_t(joined[i] | joined[i + 1] << 8), y = int16_t(unbroken[i] | unbroken[i + 1] << 8);
      differ += raw || i / 2 < before ? x != y : i / 2 >= settled && std::abs(x - y) > 1;
    }
    EXPECT_EQ(differ, 0u) << "of " << joined.size() / 2 << " samples, " << before << " before the snapshot";
    // And the continuation is sound, not silence.
    EXPECT_NE(std::count(b->begin() + 44, b->end(), uint8_t(0)), std::ptrdiff_t(b->size() - 44));
  }
}

TEST_F(HeadlessTest, ASnapshotOfOtherRomsOrNoSnapshotIsRefused) {
  const auto saved = Run("--frames 20 --save-state " + ShellQuote(Path("s.vsnap")));
  ASSERT_EQ(saved.status, 0) << saved.output;

  // BASIC in slot 14 as well: the snapshot had nothing there.
  const fs::path basic = vornTest::RomsDir() / "basic2.rom";
  const auto other = Run("--rom 14=" + ShellQuote(basic.string()) + " --frames 5 --load-state " +
                         ShellQuote(Path("s.vsnap")));
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.output.find("the ROMs differ: the snapshot was saved with a different image in sideways slot 14"),
            std::string::npos)
      << other.output;

  std::ofstream(Path("text.vsnap")) << "not a snapshot at all\n";
  const auto foreign = Run("--frames 5 --load-state " + ShellQuote(Path("text.vsnap")));
  EXPECT_EQ(foreign.status, 2);
  EXPECT_NE(foreign.output.find("cannot load state"), std::string::npos) << foreign.output;
  EXPECT_NE(foreign.output.find("not a Vorn snapshot"), std::string::npos) << foreign.output;

  const auto missing = Run("--frames 5 --load-state " + ShellQuote(Path("none.vsnap")));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("cannot load state '" + Path("none.vsnap") + "': No such file or directory"),
            std::string::npos)
      << missing.output;

  // The desktop program's check, with its words (zmReadSnapshotFile).
  std::ofstream(Path("big.vsnap")).close();
  fs::resize_file(Path("big.vsnap"), 65u * 1024 * 1024);
  const auto big = Run("--frames 5 --load-state " + ShellQuote(Path("big.vsnap")));
  EXPECT_EQ(big.status, 2);
  EXPECT_NE(big.output.find("cannot load state '" + Path("big.vsnap") +
                            "': the file is too large to be a snapshot (64 MB or larger)"),
            std::string::npos)
      << big.output;
}

TEST_F(HeadlessTest, AStateThatCannotBeWrittenFailsTheRunAndLeavesNoFile) {
  const auto r = Run("--frames 5 --save-state " + ShellQuote(Path("no-such-folder/s.vsnap")));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write state"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(Path("no-such-folder")));
}

}  // namespace
