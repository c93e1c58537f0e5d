// vorn-headless's files are complete: the final PNG is a whole frame (the
// same as that frame saved along the way), the VGM record lasts as long as
// the run, and the WAV file has the run's length and the tone's pitch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "machine/vgmCheck.h"
#include "testSupport.h"
#include "tools/headlessTestFixture.h"

namespace {

namespace fs = std::filesystem;
using vornTest::HeadlessTest;
using vornTest::Picture;
using vornTest::ShellQuote;

// "cycles: N" from the runner's report.
int64_t ReportedCycles(const std::string& output) {
  std::smatch m;
  if (!std::regex_search(output, m, std::regex("cycles: ([0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

// The background colour changes all the time, so a frame cut anywhere but
// at its end would hold two colours.
constexpr const char* kFlicker = "--type 'REPEAT VDU 19,0,RND(7);0;:UNTIL 0\\n'";

TEST_F(HeadlessTest, TheFinalPngIsTheLastWholeFrameAsSavedAlongTheWay) {
  struct Case {
    const char* length;
    const char* every;
  };
  for (const Case c : {Case{"--frames 150", "50"}, Case{"--seconds 2.51", "1"}}) {
    const auto r = Run(std::string(c.length) + " " + kFlicker + " --png " + ShellQuote(Path("f.png")) +
                       " --png-every " + c.every);
    ASSERT_EQ(r.status, 0) << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex("frames: ([0-9]+)"))) << r.output;
    const int frames = std::stoi(m[1]);
    char numbered[32];
    std::snprintf(numbered, sizeof numbered, "f-%06d.png", frames);
    Picture last, saved;
    ASSERT_TRUE(vornTest::ReadPng(Path("f.png"), &last));
    ASSERT_TRUE(vornTest::ReadPng(Path(numbered), &saved)) << numbered << "\n" << r.output;
    EXPECT_EQ(last.colours, saved.colours) << c.length;
    // The first numbered frame is frame N itself.
    EXPECT_TRUE(fs::exists(Path(std::string("f-0000") + (c.every[0] == '1' ? "01" : "50") + ".png"))) << c.length;
    EXPECT_FALSE(fs::exists(Path("f-000000.png")));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
}

TEST_F(HeadlessTest, TheVgmRecordLastsTheWholeRun) {
  const auto r = Run("--seconds 4 --type 'VDU 7\\n' --vgm " + ShellQuote(Path("s.vgm")));
  ASSERT_EQ(r.status, 0) << r.output;
  const auto vgm = vornTest::ReadFile(Path("s.vgm"));
  ASSERT_TRUE(vgm);
  vornTest::VgmSummary summary;
  ASSERT_TRUE(vornTest::CheckVgm101(*vgm, &summary));
  ASSERT_FALSE(summary.writes.empty());
  const double runSamples = double(ReportedCycles(r.output)) / 2e6 * 44100;
  EXPECT_NEAR(double(summary.headerTotalSamples), runSamples, 2.0);
  // The beep comes after two seconds of start-up, not at the file's start.
  EXPECT_GT(summary.writes.back().sample, 44100u);
}

// Samples of a 16-bit mono WAV file, with its rate.
bool ReadWav(const std::vector<uint8_t>& bytes, int* rate, std::vector<int16_t>* samples) {
  if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 16) != "WAVEfmt ")
    return false;
  auto u16 = [&](size_t at) { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (u16(20) != 1 || u16(22) != 1 || u16(34) != 16 || u32(40) != bytes.size() - 44) return false;
  *rate = int(u32(24));
  samples->clear();
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) samples->push_back(int16_t(u16(at)));
  return true;
}

TEST_F(HeadlessTest, TheWavFileHasTheRunsLengthAndTheTonesPitch) {
  // SOUND pitch 89 is the A above middle C, 440 Hz, for 4 seconds.
  const auto r = Run("--seconds 6 --wav-rate 22050 --type 'SOUND 1,-15,89,80\\n' --wav " + ShellQuote(Path("s.wav")) +
                     " --vgm " + ShellQuote(Path("s.vgm")));
  ASSERT_EQ(r.status, 0) << r.output;
  const auto wav = vornTest::ReadFile(Path("s.wav"));
  ASSERT_TRUE(wav);
  int rate = 0;
  std::vector<int16_t> samples;
  ASSERT_TRUE(ReadWav(*wav, &rate, &samples));
  EXPECT_EQ(rate, 22050);
  EXPECT_NEAR(double(samples.size()), double(ReportedCycles(r.output)) / 2e6 * 22050, 1.0);

  // The tone's period as the OS wrote it for SOUND channel 1, the chip's
  // tone channel 2: latch &C0 + low four bits, then the high six bits.
  const auto vgm = vornTest::ReadFile(Path("s.vgm"));
  ASSERT_TRUE(vgm);
  vornTest::VgmSummary summary;
  ASSERT_TRUE(vornTest::CheckVgm101(*vgm, &summary));
  int period = -1;
  for (size_t i = 0; i + 1 < summary.writes.size(); ++i) {
    const uint8_t latch = summary.writes[i].value, data = summary.writes[i + 1].value;
    if ((latch & 0xF0) == 0xC0 && !(data & 0x80)) period = (latch & 0x0F) | (data & 0x3F) << 4;
  }
  ASSERT_GT(period, 0);
  const double chipHz = 4e6 / (32.0 * period);
  EXPECT_NEAR(chipHz, 440.0, 12.0);  // the OS's own table is a little sharp

  // Rising zero crossings over one second in the middle of the note.
  int crossings = 0;
  const size_t from = size_t(3.5 * rate), to = from + size_t(rate);
  ASSERT_LT(to, samples.size());
  for (size_t i = from; i < to; ++i) crossings += samples[i - 1] < 0 && samples[i] >= 0;
  EXPECT_NEAR(double(crossings), chipHz, 2.0);
}

TEST_F(HeadlessTest, AWavRunStoppedPartWayLeavesTheOldFileAndNothingElse) {
  std::ofstream(Path("s.wav")) << "the old recording";
  // A file size limit of 256 KB stops the run 3 s into a 20 s recording:
  // SIGXFSZ ends it, or the write fails with EFBIG where the signal is ignored.
  const auto r = vornTest::RunTool("ulimit -f 256; " + ShellQuote(vornTest::ToolPath("vorn-headless")) + machine +
                                   " --seconds 20 --wav " + ShellQuote(Path("s.wav")));
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_EQ(vornTest::ReadFile(Path("s.wav")), std::optional<std::vector<uint8_t>>(
                                                   std::vector<uint8_t>{'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'r', 'e',
                                                                        'c', 'o', 'r', 'd', 'i', 'n', 'g'}));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"s.wav"});
}

// Every output the runner writes at the end: the option and what its
// failure message names.
struct Output {
  const char* option;
  const char* says;
};
constexpr Output kOutputs[] = {{"--png", "cannot write"},
                               {"--vgm", "cannot write VGM file"},
                               {"--wav", "cannot write WAV file"},
                               {"--dump-ram", "cannot write RAM dump"},
                               {"--text-dump", "cannot write text dump"}};

TEST_F(HeadlessTest, EveryOutputCanGoToACharacterDevice) {
  for (const Output& o : kOutputs) {
    const auto r = Run(std::string("--frames 10 ") + o.option + " /dev/null");
    EXPECT_EQ(r.status, 0) << o.option << "\n" << r.output;
    EXPECT_EQ(r.output.find("cannot"), std::string::npos) << o.option << "\n" << r.output;
  }
  // /dev/null is still there, as a device.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Each output into `folder` fails the run, names the output and gives the
// system's reason, and leaves no file.
class OutputFailureTest : public HeadlessTest {
 protected:
  void ExpectEveryOutputFails(const std::string& folder, const std::string& reason) {
    for (const Output& o : kOutputs) {
      const std::string file = folder + "/out";
      const auto r = Run(std::string("--frames 10 ") + o.option + " " + ShellQuote(file));
      EXPECT_EQ(r.status, 1) << o.option << "\n" << r.output;
      EXPECT_NE(r.output.find(std::string(o.says) + " "), std::string::npos) << o.option << "\n" << r.output;
      EXPECT_NE(r.output.find(": " + reason), std::string::npos) << o.option << "\n" << r.output;
      EXPECT_FALSE(fs::exists(file)) << o.option;
    }
  }
};

TEST_F(OutputFailureTest, AnOutputIntoAMissingFolderSaysWhy) {
  ExpectEveryOutputFails(Path("no-such-folder"), "No such file or directory");
}

TEST_F(OutputFailureTest, AnOutputIntoAnUnwritableFolderSaysWhy) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, which write permissions do not restrict";
  fs::create_directories(Path("locked"));
  fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  ExpectEveryOutputFails(Path("locked"), "Permission denied");
  fs::permissions(Path("locked"), fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(Path("locked")));
}

}  // namespace
