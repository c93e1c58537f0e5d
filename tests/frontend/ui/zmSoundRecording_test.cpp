// The sound recording commands: the file written when a recording stops,
// and stopping without a file or without a recording.
#include "frontend/zmSoundRecording.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "machine/bbcSound.h"
#include "machine/bbcState.h"
#include "machine/vgmCheck.h"
#include "wxTestSupport.h"

namespace {

using vornTest::LogCapture;
using vornTest::ScratchDir;

class SoundRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    bbcCycles = 8000;
    bbcSound::Reset();
  }
  void TearDown() override { bbcSound::StopRecording(); }
  // A short tune: a tone on channel 0 for 100 ms, then silence. The chip
  // takes one byte per tick (8 cycles).
  static void Play() {
    for (uint8_t value : {uint8_t(0x8E), uint8_t(0x0F), uint8_t(0x90)}) {
      bbcSound::Write(value);
      bbcCycles += 8;
    }
    bbcCycles += 200000;
    bbcSound::Write(0x9F);
  }
  ScratchDir dir;
  LogCapture log;
};

TEST_F(SoundRecording, StopWritesTheRecordingAsAVgmFile) {
  zmStartSoundRecording();
  EXPECT_TRUE(bbcSound::IsRecording());
  Play();
  const wxString path = dir / "tune.vgm";
  int asked = 0;
  EXPECT_TRUE(zmStopSoundRecording([&] {
    ++asked;
    return path;
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(bbcSound::IsRecording());
  const std::string text = vornTest::ReadText(path.ToStdString());
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  vornTest::VgmSummary summary;
  ASSERT_TRUE(vornTest::CheckVgm101(bytes, &summary));
  ASSERT_EQ(summary.writes.size(), 4u);
  EXPECT_EQ(summary.writes[0].value, 0x8E);
  EXPECT_EQ(summary.writes[3].value, 0x9F);
  EXPECT_NEAR(double(summary.writes[3].sample), 4410.0, 1.0);  // 100 ms at 44100 Hz
  EXPECT_EQ(log.CountLevel(wxLOG_Error), 0);
}

TEST_F(SoundRecording, StartingAgainDropsWhatWasRecorded) {
  zmStartSoundRecording();
  bbcSound::Write(0x81);
  bbcCycles += 800;
  zmStartSoundRecording();
  Play();
  const wxString path = dir / "again.vgm";
  EXPECT_TRUE(zmStopSoundRecording([&] { return path; }));
  const std::string text = vornTest::ReadText(path.ToStdString());
  vornTest::VgmSummary summary;
  ASSERT_TRUE(vornTest::CheckVgm101(std::vector<uint8_t>(text.begin(), text.end()), &summary));
  EXPECT_EQ(summary.writes.size(), 4u);
  EXPECT_EQ(summary.writes[0].value, 0x8E);
}

TEST_F(SoundRecording, CancellingTheQuestionLeavesNoFileAndNoRecording) {
  zmStartSoundRecording();
  Play();
  EXPECT_TRUE(zmStopSoundRecording([] { return wxString(); }));
  EXPECT_FALSE(bbcSound::IsRecording());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(SoundRecording, StopWithoutARecordingAsksNothing) {
  int asked = 0;
  EXPECT_FALSE(zmStopSoundRecording([&] {
    ++asked;
    return dir / "never.vgm";
  }));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(SoundRecording, AnUnwritableFileIsReported) {
  zmStartSoundRecording();
  Play();
  const wxString path = dir / "missing/tune.vgm";
  EXPECT_TRUE(zmStopSoundRecording([&] { return path; }));
  EXPECT_EQ(log.Texts(wxLOG_Error), std::vector<wxString>{"Failed to save sound file \"" + path + "\".\n"});
  EXPECT_FALSE(bbcSound::IsRecording());
}

}  // namespace
