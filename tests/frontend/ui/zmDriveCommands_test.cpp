// The drive commands: loading with its questions and messages, the pairing
// of double-sided images, Select disc's memory per drive, Save and Unload.
// The questions are answered from a script.
#include "frontend/zmDriveCommands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <deque>
#include <optional>

#include "machine/bbcDisc.h"
#include "scriptedAnswers.h"
#include "wxTestSupport.h"

namespace {

using vornTest::LogCapture;
using vornTest::ScratchDir;

class ScriptedUser : public zmUserDialogs {
 public:
  struct Question {
    wxString text;
    wxString caption;
    bool ownedByFrame;
  };
  std::vector<Question> asked;
  std::deque<bool> answers;
  std::vector<zmDiscRequest> requests;
  std::optional<std::pair<wxString, int>> choice;  // none: the dialog is cancelled

  bool AskYesNo(const wxString& text, const wxString& caption, bool ownedByFrame) override {
    asked.push_back({text, caption, ownedByFrame});
    return vornUiTest::NextScripted(answers, "question: " + text);
  }
  bool ChooseDisc(const zmDiscRequest& request, wxString& path, int& filterIndex) override {
    requests.push_back(request);
    if (!choice) return false;
    path = choice->first;
    filterIndex = choice->second;
    return true;
  }
  wxString ChooseScreenshotPath(const wxString&) override { return wxString(); }
  wxString ChooseVgmPath(const wxString&) override { return wxString(); }
};

// Byte i of a test image: differs between sectors, tracks and images.
uint8_t PatternByte(size_t i, uint8_t seed) { return uint8_t((i / 256) * 7 + i + seed); }

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = PatternByte(i, seed);
  return bytes;
}

void WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes) {
  vornTest::WriteText(path.ToStdString(), std::string(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> ReadBytes(const wxString& path) {
  const std::string text = vornTest::ReadText(path.ToStdString());
  return std::vector<uint8_t>(text.begin(), text.end());
}

uint8_t DiscByte(int drive, int track, int sector, int offset) {
  uint8_t value = 0;
  EXPECT_TRUE(bbcDisc::ReadByte(drive, 0, track, sector, offset, bbcDensityAny, value));
  return value;
}

constexpr size_t kSsd40 = 40 * 10 * 256;      // a 40-track single-sided image
constexpr size_t kDsd40 = 2 * 40 * 10 * 256;  // both sides of 40 tracks

class DriveCommands : public ::testing::Test {
 protected:
  void SetUp() override { UnloadAll(); }
  void TearDown() override { UnloadAll(); }
  static void UnloadAll() {
    for (int d = 0; d < 4; ++d) bbcDisc::Unload(d);
  }

  wxString Make(const std::string& name, size_t size, uint8_t seed) {
    const wxString path = dir / name;
    WriteBytes(path, Pattern(size, seed));
    return path;
  }
  bool Load(int drive, const wxString& path) { return drives.LoadDisc(drive, wxFileName(path), user); }
  // The controller writes a byte: the disc becomes changed.
  static void Touch(int drive) { ASSERT_TRUE(bbcDisc::WriteByte(drive, 0, 0, 0, 0, bbcDensityAny, 0xEE)); }

  ScratchDir dir;
  LogCapture log;
  ScriptedUser user;
  zmDrives drives;
};

TEST(DiscWildcard, ListsEveryFormatAfterAutodetect) {
  EXPECT_EQ(zmDiscWildcard(),
            "Autodetect (*.ssd;*.bbc;*.img;*.dsd;*.sdd;*.ddd;*.adm;*.adl)|*.ssd;*.bbc;*.img;*.dsd;*.sdd;*.ddd;*.adm;"
            "*.adl|Single sided single density(*.ssd;*.bbc;*.img)|*.ssd;*.bbc;*.img|Double sided single density(*.dsd)"
            "|*.dsd|Single sided double density(*.sdd)|*.sdd|Double sided double density(*.ddd)|*.ddd|Single sided "
            "ADFS(*.adm)|*.adm|Double sided ADFS(*.adl)|*.adl|");
}

// The toolkit's dialogs take the list without its final "|".
TEST(DiscWildcard, TheToolkitGetsItWithoutTheFinalBar) {
  EXPECT_EQ(zmToolkitWildcard("A (*.a)|*.a|"), "A (*.a)|*.a");
  EXPECT_EQ(zmToolkitWildcard("A (*.a)|*.a"), "A (*.a)|*.a");
  EXPECT_FALSE(zmToolkitWildcard(zmDiscWildcard()).EndsWith("|"));
}

TEST_F(DriveCommands, LoadsASingleSidedImageAndNamesItsFile) {
  const wxString path = Make("game.ssd", kSsd40, 1);
  ASSERT_TRUE(Load(1, path));
  EXPECT_EQ(bbcDisc::GetStatus(1), 1);
  EXPECT_EQ(bbcDisc::GetStatus(3), 0);
  EXPECT_EQ(DiscByte(1, 3, 4, 5), PatternByte((3 * 10 + 4) * 256 + 5, 1));
  EXPECT_EQ(drives.Slot(1).fileName.GetFullPath(), path);
  EXPECT_EQ(drives.Title(1), path);
  EXPECT_EQ(drives.Title(0), "");
  EXPECT_TRUE(user.asked.empty());
  EXPECT_EQ(log.CountLevel(wxLOG_Error), 0);
}

TEST_F(DriveCommands, ARelativeNameIsStoredAbsolute) {
  Make("rel.ssd", kSsd40, 1);
  vornTest::CurrentDir here(dir.Path());
  ASSERT_TRUE(Load(0, "rel.ssd"));
  EXPECT_EQ(drives.Slot(0).fileName.GetFullPath(), dir / "rel.ssd");
}

// Files that cannot be loaded leave the drive with the disc it had.
TEST_F(DriveCommands, RefusedFilesLeaveTheDriveAsItWas) {
  const wxString kept = Make("kept.ssd", kSsd40, 9);
  ASSERT_TRUE(Load(0, kept));
  Touch(0);
  const wxString noExtension = Make("disc", kSsd40, 2);
  const wxString odd = Make("odd.ssd", kSsd40 + 100, 3);
  const wxString tooLong = Make("long.ssd", 81 * 10 * 256, 4);
  const wxString badDdd = Make("bad.ddd", 2 * 80 * 17 * 256, 5);
  const wxString missing = dir / "missing.ssd";
  const wxString fifo = dir / "fifo.ssd";
  ASSERT_EQ(::mkfifo(fifo.fn_str(), 0600), 0);
  const struct {
    wxString path;
    wxString error;
  } cases[] = {
      {noExtension, "Cannot determine disc format of file \"" + noExtension + "\"\n"},
      {badDdd, "Cannot determine disc format of file \"" + badDdd + "\"\n"},
      {missing, "Failed to load \"" + missing + "\"\n(No such file or directory)\n"},
      {dir / "", "Failed to load \"" + (dir / "") + "\"\n(it is a folder)\n"},
      {fifo, "Failed to load \"" + fifo + "\"\n(not a regular file)\n"},
      {odd, "Failed to load drive 0 from \"" + odd + "\"\n(not a multiple of 256 bytes)\n"},
      {tooLong, "Disc image \"" + tooLong + "\" holds more than 80 tracks\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.ToStdString());
    log.Clear();
    EXPECT_FALSE(Load(0, c.path));
    EXPECT_EQ(log.Texts(wxLOG_Error), std::vector<wxString>{c.error});
    EXPECT_EQ(bbcDisc::GetStatus(0), 2);
    EXPECT_EQ(DiscByte(0, 1, 0, 0), PatternByte(10 * 256, 9));
    EXPECT_EQ(drives.Slot(0).fileName.GetFullPath(), kept);
  }
  EXPECT_TRUE(user.asked.empty());
}

TEST_F(DriveCommands, ANameWithoutFolderOrNameIsInvalid) {
  EXPECT_FALSE(Load(0, ""));
  EXPECT_EQ(log.Texts(wxLOG_Error), std::vector<wxString>{"Invalid filename \"\"\n"});
}

TEST_F(DriveCommands, DoubleDensityGeometryComesFromTheSize) {
  const struct {
    const char* name;
    size_t size;
    int sectors;
  } cases[] = {
      {"a.ddd", 2 * 16 * 80 * 256, 16},
      {"b.ddd", 2 * 40 * 18 * 256, 18},
      {"c.sdd", 40 * 16 * 256, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(0, Make(c.name, c.size, 1)));
    EXPECT_EQ(bbcDisc::SectorsPerTrack(0), c.sectors);
    EXPECT_TRUE(bbcDisc::IsDoubleDensity(0));
  }
}

TEST_F(DriveCommands, ADoubleSidedImageChosenForDrive2FillsDrives0And2) {
  const wxString path = Make("two.dsd", kDsd40, 1);
  ASSERT_TRUE(Load(2, path));
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_EQ(bbcDisc::GetStatus(2), 3);
  EXPECT_EQ(drives.Slot(0).fileName.GetFullPath(), path);
  EXPECT_FALSE(drives.Slot(2).fileName.IsOk());
  EXPECT_EQ(drives.Title(0), path);
  // Side 1 track 0 follows side 0 track 0 in the file.
  uint8_t value = 0;
  ASSERT_TRUE(bbcDisc::ReadByte(0, 1, 0, 0, 0, bbcDensityAny, value));
  EXPECT_EQ(value, PatternByte(10 * 256, 1));
}

TEST_F(DriveCommands, SingleSidedOverAChangedDoubleSidedImageAsksAboutBothDrives) {
  const wxString two = Make("two.dsd", kDsd40, 1);
  ASSERT_TRUE(Load(0, two));
  Touch(0);
  const wxString one = Make("one.ssd", kSsd40, 2);

  user.answers = {false};
  EXPECT_FALSE(Load(0, one));
  ASSERT_EQ(user.asked.size(), 1u);
  EXPECT_EQ(user.asked[0].text,
            "Drive 0 contains \"" + two +
                "\".\n(Unloading drive 0 will also unload drive 2.)\n\nThis disc image has changed.\nIf you continue, "
                "these changes will be lost.\n\nDo you want to continue?");
  EXPECT_EQ(user.asked[0].caption, "Unload drive 0");
  EXPECT_TRUE(user.asked[0].ownedByFrame);
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
  EXPECT_EQ(bbcDisc::GetStatus(2), 3);

  user.answers = {true};
  ASSERT_TRUE(Load(0, one));
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_EQ(bbcDisc::GetStatus(2), 0);
  EXPECT_EQ(DiscByte(0, 0, 0, 0), PatternByte(0, 2));
  EXPECT_EQ(drives.Title(0), one);
}

TEST_F(DriveCommands, DoubleSidedOverADoubleSidedImageAsksOnceAtMost) {
  ASSERT_TRUE(Load(0, Make("old.dsd", kDsd40, 1)));
  const wxString fresh = Make("new.dsd", kDsd40, 5);
  ASSERT_TRUE(Load(0, fresh));  // unchanged: no question
  EXPECT_TRUE(user.asked.empty());
  Touch(0);
  user.answers = {true};
  ASSERT_TRUE(Load(0, Make("newer.dsd", kDsd40, 6)));
  EXPECT_EQ(user.asked.size(), 1u);
  EXPECT_EQ(bbcDisc::GetStatus(2), 3);
  EXPECT_EQ(DiscByte(0, 0, 0, 1), PatternByte(1, 6));
}

TEST_F(DriveCommands, DoubleSidedIntoDrive1AsksForDrive1ThenDrive3) {
  const wxString first = Make("first.ssd", kSsd40, 1);
  const wxString third = Make("third.ssd", kSsd40, 3);
  ASSERT_TRUE(Load(1, first));
  ASSERT_TRUE(Load(3, third));
  Touch(1);
  Touch(3);
  const wxString two = Make("two.dsd", kDsd40, 7);

  user.answers = {true, false};
  EXPECT_FALSE(Load(1, two));
  ASSERT_EQ(user.asked.size(), 2u);
  EXPECT_EQ(user.asked[0].caption, "Unload drive 1");
  EXPECT_EQ(user.asked[1].caption, "Unload drive 3");
  EXPECT_EQ(user.asked[1].text, "Drive 3 contains \"" + third +
                                    "\".\nThis disc image has changed.\nIf you continue, these changes will be "
                                    "lost.\n\nDo you want to continue?");
  EXPECT_EQ(bbcDisc::GetStatus(1), 2);
  EXPECT_EQ(bbcDisc::GetStatus(3), 2);
  EXPECT_EQ(DiscByte(1, 0, 0, 0), 0xEE);
  EXPECT_EQ(DiscByte(1, 0, 0, 1), PatternByte(1, 1));

  user.asked.clear();
  user.answers = {true, true};
  ASSERT_TRUE(Load(1, two));
  EXPECT_EQ(user.asked.size(), 2u);
  EXPECT_EQ(bbcDisc::GetStatus(1), 1);
  EXPECT_EQ(bbcDisc::GetStatus(3), 3);
  EXPECT_EQ(drives.Title(1), two);
}

// A double-sided image is one disc: a single-sided image loaded over its
// second side replaces the whole disc, so the first side can never be saved
// back on its own over the double-sided file.
TEST_F(DriveCommands, SingleSidedOverASecondSideReplacesTheWholeDisc) {
  const wxString two = Make("two.dsd", kDsd40, 1);
  ASSERT_TRUE(Load(0, two));
  Touch(0);
  user.answers = {true};
  ASSERT_TRUE(Load(2, Make("side.ssd", kSsd40, 4)));
  ASSERT_EQ(user.asked.size(), 1u);
  EXPECT_EQ(user.asked[0].caption, "Unload drive 0");
  EXPECT_EQ(bbcDisc::GetStatus(0), 0);
  EXPECT_EQ(bbcDisc::GetStatus(2), 1);
}

TEST_F(DriveCommands, SavingADoubleSidedImageWritesBothSidesInterleaved) {
  const wxString path = Make("save.dsd", kDsd40, 1);
  ASSERT_TRUE(Load(0, path));
  ASSERT_TRUE(bbcDisc::WriteByte(0, 1, 0, 0, 3, bbcDensityAny, 0x5A));  // side 1, track 0
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
  ASSERT_TRUE(drives.SaveDisc(0));
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  const std::vector<uint8_t> saved = ReadBytes(path);
  ASSERT_EQ(saved.size(), 2u * 80 * 10 * 256);  // saved whole: 80 tracks a side
  std::vector<uint8_t> expected = Pattern(kDsd40, 1);
  expected[10 * 256 + 3] = 0x5A;
  expected.resize(saved.size(), 0);
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(log.CountLevel(wxLOG_Warning), 0);
}

// A save that fails leaves the file as it was loaded, the drive marked
// changed and no temporary file behind.
class FailedSave : public DriveCommands {
 protected:
  void SetUp() override {
    DriveCommands::SetUp();
    path = Make("keep.ssd", kSsd40, 1);
    ASSERT_TRUE(Load(0, path));
    Touch(0);
  }
  void ExpectIntact() {
    const std::vector<wxString> warnings = log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // The message names the file and the reason.
    EXPECT_TRUE(warnings[0].StartsWith("Failed to save file\n" + path + "\n(")) << warnings[0];
    EXPECT_GT(warnings[0].length(), ("Failed to save file\n" + path + "\n()").length()) << warnings[0];
    EXPECT_EQ(bbcDisc::GetStatus(0), 2);
    EXPECT_EQ(ReadBytes(path), Pattern(kSsd40, 1));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
  wxString path;
};

// The disc fills up part way through the write (a file size limit, which
// binds root too).
TEST_F(FailedSave, WriteCutShort) {
  const sighandler_t previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = drives.SaveDisc(0);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved);
  ExpectIntact();
}

TEST_F(FailedSave, ReadOnlyFolder) {
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  const bool saved = drives.SaveDisc(0);
  ::chmod(dir.Path().c_str(), 0755);
  if (saved) GTEST_SKIP() << "a read-only folder stays writable for root; WriteCutShort covers the failure";
  ExpectIntact();
}

TEST_F(DriveCommands, OneFileGoesIntoOneDriveOrOnePairOnly) {
  const wxString single = Make("one.ssd", kSsd40, 1);
  const wxString both = Make("two.dsd", kDsd40, 2);
  std::filesystem::create_symlink((dir / "one.ssd").ToStdString(), (dir / "link.ssd").ToStdString());
  ASSERT_TRUE(Load(0, single));
  struct Case {
    int drive;
    wxString path;
    bool loads;
    int holder;
  } cases[] = {
      {1, single, false, 0},           // a second drive: refused
      {2, dir / "link.ssd", false, 0},  // also by another name
      {0, single, true, -1},           // the same drive again: a reload
      {1, both, true, -1},             // double-sided into drives 1+3
      {3, both, true, -1},             // the same disc again, through its other side
      {2, both, false, 1},             // drives 0+2 would hold it twice
  };
  for (const Case& c : cases) {
    log.Clear();
    EXPECT_EQ(Load(c.drive, c.path), c.loads) << c.drive << " " << c.path;
    if (c.loads) continue;
    ASSERT_EQ(log.CountLevel(wxLOG_Error), 1) << c.drive;
    EXPECT_TRUE(log.Texts(wxLOG_Error)[0].Contains(wxString::Format("is already in drive %d", c.holder)))
        << log.Texts(wxLOG_Error)[0];
  }
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_EQ(bbcDisc::GetStatus(2), 0);
  EXPECT_TRUE(bbcDisc::HasSecondSide(1));
}

TEST_F(DriveCommands, AReadOnlyFileIsAWriteProtectedDiscThatIsNeverWritten) {
  const wxString path = Make("locked.ssd", kSsd40, 4);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_TRUE(Load(0, path));
  EXPECT_TRUE(bbcDisc::IsWriteProtected(0, 0));
  EXPECT_EQ(DiscByte(0, 1, 2, 3), PatternByte((1 * 10 + 2) * 256 + 3, 4));
  EXPECT_FALSE(bbcDisc::WriteByte(0, 0, 0, 0, 0, bbcDensityAny, 0xEE));
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  EXPECT_FALSE(drives.SaveDisc(0));
  ASSERT_EQ(log.CountLevel(wxLOG_Warning), 1);
  EXPECT_TRUE(log.Texts(wxLOG_Warning)[0].Contains("(Permission denied)")) << log.Texts(wxLOG_Warning)[0];
  EXPECT_EQ(ReadBytes(path), Pattern(kSsd40, 4));
  // A writable file in the same drive is a writable disc again.
  ASSERT_TRUE(Load(0, Make("open.ssd", kSsd40, 5)));
  EXPECT_FALSE(bbcDisc::IsWriteProtected(0, 0));
}

TEST_F(DriveCommands, SavingAnEmptyDriveOnlyWarns) {
  EXPECT_FALSE(drives.SaveDisc(1));
  EXPECT_EQ(log.CountLevel(wxLOG_Warning), 1);
}

TEST_F(DriveCommands, UnloadAsksOnlyForAChangedDiscAndKeepsTheName) {
  const wxString path = Make("u.ssd", kSsd40, 1);
  ASSERT_TRUE(Load(1, path));
  ASSERT_TRUE(drives.UnloadDisc(1, user));  // unchanged: no question
  EXPECT_TRUE(user.asked.empty());
  EXPECT_EQ(bbcDisc::GetStatus(1), 0);
  EXPECT_EQ(drives.Title(1), "");
  EXPECT_EQ(drives.Slot(1).fileName.GetFullPath(), path);

  ASSERT_TRUE(Load(1, path));
  Touch(1);
  user.answers = {false, true};
  EXPECT_FALSE(drives.UnloadDisc(1, user));
  EXPECT_EQ(bbcDisc::GetStatus(1), 2);
  ASSERT_TRUE(drives.UnloadDisc(1, user));
  EXPECT_EQ(bbcDisc::GetStatus(1), 0);
  ASSERT_EQ(user.asked.size(), 2u);
  EXPECT_EQ(user.asked[0].text, "If this drive is unloaded, changes will be lost.\n\nAre you sure?");
  EXPECT_EQ(user.asked[0].caption, "Unload drive 1");
  EXPECT_FALSE(user.asked[0].ownedByFrame);
}

TEST_F(DriveCommands, UnloadingADoubleSidedDiscEmptiesBothDrives) {
  ASSERT_TRUE(Load(1, Make("u.dsd", kDsd40, 1)));
  ASSERT_TRUE(drives.UnloadDisc(1, user));
  EXPECT_EQ(bbcDisc::GetStatus(1), 0);
  EXPECT_EQ(bbcDisc::GetStatus(3), 0);
}

TEST_F(DriveCommands, SelectDiscRemembersFolderAndFilterPerDrive) {
  const wxString one = Make("one.ssd", kSsd40, 1);
  ASSERT_TRUE(wxFileName::Mkdir(dir / "other"));
  const wxString other = dir / "other/two.adm";
  WriteBytes(other, Pattern(80 * 16 * 256, 2));

  user.choice = std::make_pair(one, 1);
  ASSERT_TRUE(drives.SelectDisc(1, user));
  user.choice = std::make_pair(other, 5);
  ASSERT_TRUE(drives.SelectDisc(0, user));
  user.choice.reset();
  EXPECT_FALSE(drives.SelectDisc(1, user));  // cancelled
  EXPECT_FALSE(drives.SelectDisc(0, user));

  ASSERT_EQ(user.requests.size(), 4u);
  EXPECT_EQ(user.requests[0].message, "Select disc");
  EXPECT_EQ(user.requests[0].directory, "");
  EXPECT_EQ(user.requests[0].filterIndex, 0);
  EXPECT_EQ(user.requests[0].wildcard, zmDiscWildcard());
  EXPECT_EQ(user.requests[2].directory, dir.Path().string());
  EXPECT_EQ(user.requests[2].filterIndex, 1);
  EXPECT_EQ(user.requests[3].directory, dir / "other");
  EXPECT_EQ(user.requests[3].filterIndex, 5);
  EXPECT_EQ(drives.Title(1), one);
  EXPECT_EQ(drives.Title(0), other);
  EXPECT_EQ(bbcDisc::SectorsPerTrack(0), 16);
}

}  // namespace
