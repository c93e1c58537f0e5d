// The Tape submenu's commands: loading through the file dialog (the folder
// remembered), a file that is no tape leaving the tape there, saving as UEF,
// the question before recordings are thrown away, the status field and the
// Fast tape rule, and a load that runs out of memory. The file dialogs and
// questions answer from a script.
#include "frontend/zmTapeCommands.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "frontend/zmCommandIds.h"
#include "frontend/zmConfig.h"
#include "frontend/zmUserDialogs.h"
#include "failingAllocation.h"
#include "machine/bbcMachine.h"
#include "machine/bbcSerialUla.h"
#include "machine/bbcState.h"
#include "machine/bbcTape.h"
#include "media/tapeBuilder.h"
#include "media/zmTapeImage.h"
#include "scriptedAnswers.h"
#include "wxTestSupport.h"

namespace {

using vornTest::LogCapture;
using vornTest::ScratchDir;

class ScriptedUser : public zmUserDialogs {
 public:
  std::deque<bool> answers;
  std::deque<wxString> paths;
  std::vector<wxString> folders;
  int questions = 0;

  bool AskYesNo(const wxString& text, const wxString&, bool) override {
    ++questions;
    return vornUiTest::NextScripted(answers, "question: " + text);
  }
  std::deque<SaveAnswer> saveAnswers;
  SaveAnswer AskSaveChanges(const wxString& text, const wxString&) override {
    ++questions;
    return vornUiTest::NextScripted(saveAnswers, "Save, Discard or Cancel: " + text);
  }
  bool ChooseDisc(const zmDiscRequest&, wxString&, int&) override { return false; }
  wxString ChooseScreenshotPath(const wxString&) override { return {}; }
  wxString ChooseVgmPath(const wxString&) override { return {}; }
  wxString ChooseTapePath(const wxString& folder, bool) override {
    folders.push_back(folder);
    return vornUiTest::NextScripted(paths, "tape file dialog");
  }
};

class TapeCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    bbcMachine::Create();
    bbcMachine::Setup(bbcMachineConfig{});
    bbcTape::Eject();
  }
  void TearDown() override { bbcTape::Eject(); }

  wxString WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const wxString path = dir / name;
    std::ofstream(path.utf8_string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::vector<uint8_t> Uef() {
    tapeTest::UefBuilder uef;
    uef.File({"GAME", 0x1900, 0x1900, std::vector<uint8_t>(300, 7)});
    return uef.Bytes();
  }

  ScratchDir dir;
  ScriptedUser user;
  zmMiscConfig misc;
};

TEST_F(TapeCommands, LoadRememberTheFolderAndKeepTheTapeOnABadFile) {
  EXPECT_EQ(zmTapeFieldText(), "No tape");
  user.paths = {WriteFile("game.uef", Uef())};
  zmTapeCommand(zmID_TAPE_LOAD, user, misc);
  ASSERT_TRUE(zmTapeLoaded());
  const size_t length = bbcTape::Length();
  EXPECT_GT(length, 2000u);
  EXPECT_EQ(misc.tapeFolder, dir.Path().string());
  EXPECT_EQ(zmTapeFieldText(), "Tape 00:00");

  LogCapture log;
  user.paths = {WriteFile("notes.uef", {'h', 'i', '\n'})};
  zmTapeCommand(zmID_TAPE_LOAD, user, misc);
  EXPECT_EQ(user.folders.back(), dir.Path().string()) << "the dialog starts in the tape folder";
  ASSERT_EQ(log.CountLevel(wxLOG_Error), 1);
  EXPECT_TRUE(log.Texts(wxLOG_Error)[0].Contains("not a UEF or CSW tape image")) << log.Texts(wxLOG_Error)[0];
  EXPECT_EQ(bbcTape::Length(), length) << "the tape in the deck stays";

  user.paths = {wxString()};  // cancelled
  zmTapeCommand(zmID_TAPE_LOAD, user, misc);
  EXPECT_EQ(bbcTape::Length(), length);
}

TEST_F(TapeCommands, ATapeThatRunsOutOfMemoryIsRefusedAndTheTapeStays) {
  user.paths = {WriteFile("game.uef", Uef())};
  zmTapeCommand(zmID_TAPE_LOAD, user, misc);
  const size_t length = bbcTape::Length();
  ASSERT_GT(length, 0u);

  tapeTest::UefBuilder hour;  // 4,320,000 cells of silence
  for (int half = 0; half < 2; ++half) hour.Chunk(0x0116, {0x00, 0x00, 0xE1, 0x44});  // 1800.0 s
  const wxString path = WriteFile("hour.uef", hour.Bytes());
  LogCapture log;
  user.paths = {path};
  vornTest::FailAllocation(1u << 20);
  zmTapeCommand(zmID_TAPE_LOAD, user, misc);
  EXPECT_TRUE(vornTest::AllocationFailed()) << "the load asked for a megabyte or more";
  vornTest::StopFailingAllocations();
  ASSERT_EQ(log.CountLevel(wxLOG_Error), 1);
  EXPECT_EQ(log.Texts(wxLOG_Error)[0], "There is not enough memory to load \"" + path + "\".");
  EXPECT_EQ(bbcTape::Length(), length) << "the tape in the deck stays";

  user.paths = {path};
  zmTapeCommand(zmID_TAPE_LOAD, user, misc);
  EXPECT_EQ(bbcTape::Length(), 4320000u) << "with the memory there, it loads";
}

TEST_F(TapeCommands, RecordingsAreAskedAboutAndSavedAsUef) {
  bbcTape::InsertBlank();
  // Motor on, cassette, 1200 baud; one character recorded.
  bbcIrq = 0;
  bbcSerialUla::Write(0xFE10, 0x85);
  bbcSerialUla::Write(0xFE08, 0x03);
  bbcSerialUla::Write(0xFE08, 0x15);
  bbcSerialUla::Write(0xFE09, 0x2A);
  bbcCycles += 2 * 2000000;
  bbcSerialUla::Sync();
  EXPECT_TRUE(zmTapeFieldText().StartsWith("Tape 00:0")) << zmTapeFieldText();
  EXPECT_TRUE(zmTapeFieldText().Contains("rec")) << zmTapeFieldText();
  bbcSerialUla::Write(0xFE10, 0x05);
  EXPECT_TRUE(bbcTape::Modified());
  EXPECT_TRUE(zmTapeFieldText().EndsWith(" *")) << zmTapeFieldText();

  using Answer = zmUserDialogs::SaveAnswer;
  user.saveAnswers = {Answer::Cancel};
  zmTapeCommand(zmID_TAPE_EJECT, user, misc);
  EXPECT_TRUE(zmTapeLoaded()) << "kept when the user cancels";
  user.saveAnswers = {Answer::Cancel};
  EXPECT_FALSE(zmMayDiscardTape(user, misc)) << "the question before the program ends";
  // Save with the file dialog cancelled keeps the tape too.
  user.saveAnswers = {Answer::Save};
  user.paths = {""};
  zmTapeCommand(zmID_TAPE_EJECT, user, misc);
  EXPECT_TRUE(zmTapeLoaded());
  EXPECT_TRUE(bbcTape::Modified());
  user.saveAnswers = {Answer::Discard};
  EXPECT_TRUE(zmMayDiscardTape(user, misc));
  // Save in the question writes the tape; then it may go.
  user.saveAnswers = {Answer::Save};
  user.paths = {dir / "asked"};
  EXPECT_TRUE(zmMayDiscardTape(user, misc));
  EXPECT_FALSE(bbcTape::Modified());
  zmTapeImage askedTape;
  std::string askedError;
  ASSERT_TRUE(zmReadTapeFile((dir / "asked.uef").utf8_string(), askedTape, askedError)) << askedError;
  EXPECT_EQ(askedTape.cells, bbcTape::Cells());

  user.paths = {dir / "saved"};
  zmTapeCommand(zmID_TAPE_SAVE, user, misc);
  EXPECT_FALSE(bbcTape::Modified());
  zmTapeImage image;
  std::string error;
  ASSERT_TRUE(zmReadTapeFile((dir / "saved.uef").utf8_string(), image, error)) << error;
  EXPECT_EQ(image.cells, bbcTape::Cells());

  const int asked = user.questions;
  zmTapeCommand(zmID_TAPE_EJECT, user, misc);
  EXPECT_EQ(user.questions, asked) << "nothing unsaved: no question";
  EXPECT_FALSE(zmTapeLoaded());
}

TEST_F(TapeCommands, FastTapeOnlyWhileTheTapePlays) {
  misc.fastTape = true;
  bbcTape::Insert(std::vector<uint8_t>(2400, bbcToneHigh));
  EXPECT_FALSE(zmFastTapeNow(misc)) << "motor off";
  bbcSerialUla::Write(0xFE10, 0x85);
  EXPECT_TRUE(zmFastTapeNow(misc));
  EXPECT_TRUE(zmTapeFieldText().EndsWith(" >")) << zmTapeFieldText();
  misc.fastTape = false;
  EXPECT_FALSE(zmFastTapeNow(misc));
  misc.fastTape = true;
  bbcCycles += 3 * 2000000;  // past the end of the two-second tape
  bbcSerialUla::Sync();
  EXPECT_FALSE(zmFastTapeNow(misc));
  EXPECT_EQ(zmTapeFieldText(), "Tape 00:02 >");
  bbcSerialUla::Write(0xFE10, 0x05);
}

}  // namespace
