// The sound recording commands: the file written when a recording stops,
// stopping without a file or without a recording, and the close's question
// about a recording still running.
#include "frontend/zmSoundRecording.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/filename.h>

#include "frontend/zmUserDialogs.h"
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
  const std::vector<wxString> errors = log.Texts(wxLOG_Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Failed to save sound file \"" + path + "\"\n(No such file or directory)");
  EXPECT_FALSE(bbcSound::IsRecording());
}

// The close's question answered from a script: one answer and one file.
class CloseAnswers : public zmUserDialogs {
 public:
  SaveAnswer answer = SaveAnswer::Cancel;
  wxString file;
  int questions = 0, fileDialogs = 0;
  wxString caption;

  bool AskYesNo(const wxString&, const wxString&, bool) override {
    ADD_FAILURE() << "a Yes/No question";
    return false;
  }
  SaveAnswer AskSaveChanges(const wxString&, const wxString& askedCaption) override {
    ++questions;
    caption = askedCaption;
    return answer;
  }
  bool ChooseDisc(const zmDiscRequest&, wxString&, int&) override { return false; }
  wxString ChooseScreenshotPath(const wxString&) override { return {}; }
  wxString ChooseVgmPath(const wxString& folder) override {
    ++fileDialogs;
    startedIn = folder;
    return file;
  }
  wxString startedIn;
};

// Save writes the recording and ends it; Discard ends it; Cancel, a
// cancelled file dialog or a file that cannot be written keep the program
// and the recording running.
TEST_F(SoundRecording, TheCloseAsksAboutARunningRecording) {
  using Answer = zmUserDialogs::SaveAnswer;
  const struct {
    const char* what;
    Answer answer;
    const char* file;  // under the scratch folder; null: the dialog is cancelled
    bool mayClose, fileWritten;
    int errors;
  } cases[] = {
      {"save", Answer::Save, "tune.vgm", true, true, 0},
      {"save without an extension", Answer::Save, "tune", true, true, 0},
      {"discard", Answer::Discard, nullptr, true, false, 0},
      {"cancel", Answer::Cancel, nullptr, false, false, 0},
      {"file dialog cancelled", Answer::Save, nullptr, false, false, 0},
      {"unwritable file", Answer::Save, "missing/tune.vgm", false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    zmStartSoundRecording();
    Play();
    CloseAnswers dialogs;
    dialogs.answer = c.answer;
    if (c.file) dialogs.file = dir / c.file;
    wxString folder = "/start/here";
    EXPECT_EQ(zmSaveOrDiscardSoundRecording(dialogs, folder), c.mayClose);
    if (c.file) {
      EXPECT_EQ(dialogs.startedIn, "/start/here");
      EXPECT_EQ(folder, wxFileName(dialogs.file).GetPath()) << "the folder chosen is remembered";
    }
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_EQ(dialogs.caption, "Sound recording");
    EXPECT_EQ(dialogs.fileDialogs, c.answer == Answer::Save ? 1 : 0);
    EXPECT_EQ(zmSoundRecordingRunning(), !c.mayClose);
    EXPECT_EQ(log.CountLevel(wxLOG_Error), c.errors);
    if (c.fileWritten) {
      const wxString written = wxFileName(dialogs.file).HasExt() ? dialogs.file : dialogs.file + ".vgm";
      const std::string text = vornTest::ReadText(written.ToStdString());
      vornTest::VgmSummary summary;
      ASSERT_TRUE(vornTest::CheckVgm101(std::vector<uint8_t>(text.begin(), text.end()), &summary));
      // The notes played (a recording after another may hold one write fewer).
      EXPECT_GE(summary.writes.size(), 3u);
      std::filesystem::remove(written.ToStdString());
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    bbcSound::StopRecording();
  }
}

TEST_F(SoundRecording, WithoutARecordingTheCloseAsksNothing) {
  CloseAnswers dialogs;
  EXPECT_FALSE(zmSoundRecordingRunning());
  wxString folder;
  EXPECT_TRUE(zmSaveOrDiscardSoundRecording(dialogs, folder));
  EXPECT_EQ(dialogs.questions, 0);
}

}  // namespace
