// The INI file object and bad INI input: nothing a file holds may crash the
// reading or cost the user a setting.
#include "frontend/zmConfigFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "frontend/zmConfig.h"
#include "media/zmFileReplace.h"
#include "wxTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace vornTest;

ino_t Inode(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

TEST(ConfigFileObject, ReadingAndClosingNeverWrites) {
  ScratchDir dir;
  const fs::path ini = dir.Path() / "vorn.ini";
  const std::string text = "garbage\n  [Video]  \n Width = 700 \n\n; comment\n[Roms]\n0=a.rom\n";
  WriteText(ini, text);
  const ino_t before = Inode(ini);
  {
    LogCapture log;
    zmConfig c;
    ASSERT_TRUE(c.Load(ini.string()));
  }
  EXPECT_EQ(Inode(ini), before);
  EXPECT_EQ(ReadText(ini), text);
}

TEST(ConfigFileObject, FlushWritesOnlyChangesAndCloseFlushesOnce) {
  ScratchDir dir;
  const fs::path ini = dir.Path() / "vorn.ini";
  auto file = zmOpenConfigFile(ini.string());
  ASSERT_TRUE(file->IsReadable());
  EXPECT_TRUE(file->Flush());
  EXPECT_FALSE(fs::exists(ini));  // nothing to write yet

  file->Config().Write("/Misc/Model", "b+");
  ASSERT_TRUE(file->Flush());
  EXPECT_EQ(ReadText(ini), "[Misc]\nModel=b+\n");
  const ino_t written = Inode(ini);
  EXPECT_TRUE(file->Flush());
  EXPECT_EQ(Inode(ini), written);

  file->Config().Write("/Misc/Model", "b");
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(ReadText(ini), "[Misc]\nModel=b\n");
  file->Config().Write("/Misc/Model", "after close");
  EXPECT_TRUE(file->Flush());
  EXPECT_EQ(ReadText(ini), "[Misc]\nModel=b\n");
}

TEST(BadIni, GarbageLinesAreReportedKeptAndDoNotStopTheReading) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("vorn.ini",
            "this is not an entry\n[Video]\nWidth=700\n[broken\n=no name\n[Video]x\nHeight=300\n[Misc]\nModel=b+\n");
  LogCapture log;
  zmConfig c;
  ASSERT_TRUE(c.Load("vorn.ini"));
  EXPECT_EQ(c.video.width, 700);
  EXPECT_EQ(c.video.height, 300);
  EXPECT_EQ(c.misc.model, "b+");
  int aboutTheFile = 0;
  for (const wxString& warning : log.Texts(wxLOG_Warning))
    if (warning.StartsWith(fs::current_path().string() + "/vorn.ini: ")) ++aboutTheFile;
  EXPECT_EQ(aboutTheFile, 3);
  EXPECT_EQ(log.CountLevel(wxLOG_Error), 0);

  c.SetIniFile("vorn.ini", false);
  ASSERT_TRUE(c.Save());
  const std::string text = ReadText("vorn.ini");
  EXPECT_EQ(text.rfind("this is not an entry\n[Video]\nWidth=700\n", 0), 0u) << text;
  EXPECT_NE(text.find("[broken\n"), std::string::npos);
}

TEST(BadIni, NumbersThatDoNotFitAreIgnoredWithAWarning) {
  ScratchDir dir;
  struct Case {
    const char* line;  // in [Video]
    int32_t width;
    std::vector<const char*> warnings;
  };
  const Case cases[] = {
      {"Width=99999999999999999999", 640, {"Video/Width: \"99999999999999999999\" is not a number; keeping 640"}},
      {"Width=2147483648", 640, {"Video/Width: \"2147483648\" is not a number; keeping 640"}},
      {"Width=-2147483648", 640, {"Video/Width: invalid value -2147483648, set to 640"}},
      {"Width=-99999999999", 640, {"Video/Width: \"-99999999999\" is not a number; keeping 640"}},
      {"Width=7OO", 640, {"Video/Width: \"7OO\" is not a number; keeping 640"}},
      {"Width=", 640, {"Video/Width: \"\" is not a number; keeping 640"}},
      {"Width=0x300", 640, {"Video/Width: \"0x300\" is not a number; keeping 640"}},
      {"Width=   720   ", 720, {}},
      {"Width=+720", 720, {}},
  };
  for (const Case& c : cases) {
    WriteText(dir.Path() / "vorn.ini", std::string("[Keyboard/k]\nbbc_a=PC_A\n[Video]\nFrameSkip=1\n"
                                                   "FullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n") +
                                           c.line + "\n");
    LogCapture log;
    zmConfig config;
    config.Load(dir / "vorn.ini");
    EXPECT_EQ(config.video.width, c.width) << c.line;
    std::vector<wxString> expected(c.warnings.begin(), c.warnings.end());
    EXPECT_EQ(log.Texts(wxLOG_Warning), expected) << c.line;
  }
}

TEST(BadIni, BooleansAreNumbersTooAndAnyNonZeroIsTrue) {
  ScratchDir dir;
  WriteText(dir.Path() / "vorn.ini",
            "[Misc]\nLimitSpeed=maybe\nShowStatusBar=0\nShowMenu=-1\nFastForwardDiscAccess=yes\n[Sound]\nEnabled=2\n");
  LogCapture log;
  zmConfig c;
  c.Load(dir / "vorn.ini");
  EXPECT_TRUE(c.misc.limitSpeed);  // not a number: left as it was
  EXPECT_FALSE(c.misc.showStatusBar);
  EXPECT_TRUE(c.misc.showMenu);
  EXPECT_FALSE(c.misc.fastForwardDiscAccess);  // not a number: left as it was
  EXPECT_TRUE(c.sound.enabled);
  // Each names the value the switch keeps.
  EXPECT_EQ(log.Count(wxLOG_Warning, "Misc/FastForwardDiscAccess: \"yes\" is not a number; keeping 0"), 1);
  EXPECT_EQ(log.Count(wxLOG_Warning, "Misc/LimitSpeed: \"maybe\" is not a number; keeping 1"), 1);
  // Written back as 1, so the other numbers say so.
  EXPECT_EQ(log.Count(wxLOG_Warning, "Misc/ShowMenu: \"-1\" read as 1"), 1);
  EXPECT_EQ(log.Count(wxLOG_Warning, "Sound/Enabled: \"2\" read as 1"), 1);
}

TEST(BadIni, BinaryBytesAreCarriedThroughUnchanged) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  const std::string model = "b\xff\xfe\x01";
  const std::string os = "roms/os\xe9.rom";  // a Latin-1 name, not UTF-8
  WriteText("vorn.ini", "[Misc]\nModel=" + model + "\n[Roms]\nOs=" + os + "\n[Other]\nblob=\x80\x81\xc3\n");
  LogCapture log;
  zmConfig c;
  ASSERT_TRUE(c.Load("vorn.ini"));
  c.video.width = 800;  // a change, so that the file is rewritten
  c.SetIniFile("vorn.ini", false);
  ASSERT_TRUE(c.Save());
  const std::string text = ReadText("vorn.ini");
  EXPECT_NE(text.find("Model=" + model + "\n"), std::string::npos);
  EXPECT_NE(text.find("Os=" + os + "\n"), std::string::npos);
  EXPECT_NE(text.find("blob=\x80\x81\xc3\n"), std::string::npos);
  EXPECT_NE(text.find("Width=800\n"), std::string::npos);
}

// "-inifile game.ssd": a file of another kind is not read as settings and
// never written over; the load says so once, the save where the settings
// went instead.
TEST(BadIni, AFileThatIsNotAnIniFileIsNeitherReadNorWrittenOver) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  std::string disc(2048, '\0');
  disc.replace(0, 8, "GAME    ");
  disc += "[Video]\nWidth=700\n";
  const Case cases[] = {
      {"game.ssd", disc, "it holds NUL bytes"},
      {"notes.txt", "Width=700\nremember the milk\n", "it has no [group] line"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    CurrentDir here(dir.Path());
    WriteText(c.name, c.bytes);
    const std::string full = (fs::current_path() / c.name).string();
    LogCapture log;
    zmConfig config;
    EXPECT_FALSE(config.Load(c.name)) << c.name;
    EXPECT_EQ(config.video.width, 640) << c.name;
    EXPECT_EQ(log.Texts(wxLOG_Warning),
              std::vector<wxString>{"\"" + full + "\" is not an INI file (" + c.why +
                                    "); it is not read and will not be written"})
        << c.name;

    config.SetIniFile(c.name, false);
    EXPECT_FALSE(config.Save());
    EXPECT_EQ(ReadText(c.name), c.bytes) << c.name;
    EXPECT_EQ(log.Texts(wxLOG_Warning).size(), 2u) << c.name;
    EXPECT_EQ(log.Texts(wxLOG_Warning).back(),
              "The settings could not be saved to \"" + std::string(c.name) +
                  "\" (it is not an INI file, so it is not written over).\nThey were saved to \"" +
                  (fs::current_path() / zmUnsavedSettingsFile).string() + "\" instead.")
        << c.name;
  }
}

// A UTF-8 byte-order mark is read past and kept: the first group is read,
// and a save neither loses the mark nor adds a second group.
TEST(BadIni, AByteOrderMarkIsReadPastAndKept) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  const std::string mark = "\xEF\xBB\xBF";
  WriteText("vorn.ini", mark + "[Roms]\nOs=os12.rom\n[Video]\nWidth=700\n");
  LogCapture log;
  zmConfig c;
  ASSERT_TRUE(c.Load("vorn.ini"));
  EXPECT_EQ(c.roms.osPath, "os12.rom");
  EXPECT_EQ(c.video.width, 700);
  EXPECT_TRUE(log.Texts(wxLOG_Warning).empty());
  for (int save = 0; save < 2; ++save) {
    c.video.width = 710 + save;
    c.SetIniFile("vorn.ini", false);
    ASSERT_TRUE(c.Save());
    const std::string text = ReadText("vorn.ini");
    EXPECT_EQ(text.rfind(mark + "[Roms]\nOs=os12.rom\n", 0), 0u) << text;
    EXPECT_EQ(text.find("[Roms]"), text.rfind("[Roms]")) << text;
    EXPECT_EQ(text.find(mark, 1), std::string::npos) << text;
  }
}

// A group or key given twice is read as the parser reads it (the later
// value), said once, and saved once, so that the next start is quiet.
TEST(BadIni, RepeatedGroupsAreMergedOnSaveWithTheLaterValue) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("vorn.ini", "[Video]\nWidth=700\nFuture=1\n[Misc]\nModel=b+\n[video]\nWidth=720\nHeight=300\n");
  zmConfig c;
  {
    LogCapture log;
    ASSERT_TRUE(c.Load("vorn.ini"));
    EXPECT_EQ(c.video.width, 720);
    EXPECT_EQ(c.video.height, 300);
    EXPECT_EQ(log.Texts(wxLOG_Warning),
              std::vector<wxString>{fs::current_path().string() +
                                    "/vorn.ini: [Video] appears more than once; read as one, a repeated key with its "
                                    "later value, and saved so"});
  }
  // Saved although no setting changed.
  {
    LogCapture log;
    c.SetIniFile("vorn.ini", false);
    ASSERT_TRUE(c.Save());
    EXPECT_TRUE(log.Texts(wxLOG_Warning).empty());
  }
  const std::string text = ReadText("vorn.ini");
  EXPECT_EQ(text.rfind("[Video]\nFuture=1\nWidth=720\nHeight=300\n", 0), 0u) << text;
  EXPECT_EQ(text.find("[video]"), std::string::npos) << text;
  EXPECT_EQ(text.find("Width=700"), std::string::npos) << text;
  LogCapture log;
  zmConfig again;
  ASSERT_TRUE(again.Load("vorn.ini"));
  EXPECT_EQ(again.video.width, 720);
  EXPECT_TRUE(log.Texts(wxLOG_Warning).empty());
}

// The parser's messages about a merged file name the file's own lines.
TEST(BadIni, MessagesAboutAMergedFileNameItsOwnLines) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("vorn.ini", "[A]\nx=1\n[B]\n[A]\ny=2\nno equals here\n");
  LogCapture log;
  zmConfig c;
  c.Load("vorn.ini");
  EXPECT_EQ(log.Count(wxLOG_Warning, fs::current_path().string() + "/vorn.ini: line 6: '=' expected."), 1)
      << log.Texts(wxLOG_Warning).back();
}

TEST(BadIni, BlanksQuotesAndBackslashesRoundTrip) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  const wxString values[] = {"  two leading blanks", "trailing blanks  ", "a\"quote", "\"quoted\"",
                             "back\\slash",          "\\",                "  ",         "semi;colon # hash",
                             "x=y [group]",          "tab\there"};
  for (const wxString& value : values) {
    zmConfig c;
    c.misc.model = value;
    c.roms.osPath = value;
    c.keyboard.selectedKeymap = value;
    c.SetIniFile("vorn.ini", false);
    ASSERT_TRUE(c.Save()) << value;
    zmConfig back;
    LogCapture log;
    ASSERT_TRUE(back.Load("vorn.ini"));
    EXPECT_EQ(back.misc.model, value);
    EXPECT_EQ(back.roms.osPath, value);
    EXPECT_EQ(back.keyboard.selectedKeymap, value);
    fs::remove("vorn.ini");
  }
}

TEST(BadIni, BlanksAroundAHandWrittenValueAreDropped) {
  ScratchDir dir;
  WriteText(dir.Path() / "vorn.ini", "[Roms]\nOs=    roms/os.rom\n  1  =  b.rom\n[Misc]\nModel=\"  b\"\n");
  LogCapture log;
  zmConfig c;
  c.Load(dir / "vorn.ini");
  EXPECT_EQ(c.roms.osPath, "roms/os.rom");
  EXPECT_EQ(c.roms.slots[1].path, "b.rom");
  EXPECT_EQ(c.misc.model, "  b");  // quotes keep them
}

// What a save killed before its rename left beside the file (see
// media/zmFileReplace.h) goes when the file is next read.
TEST(ConfigFileObject, TheLeftoverOfAKilledSaveGoesAtTheNextRead) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("vorn.ini", "[Video]\nWidth=700\n");
  const std::string scratch = zmReplaceFileScratchName((fs::current_path() / "vorn.ini").string());
  WriteText(scratch, "[Video]\nWidth=720\n");
  zmConfig c;
  ASSERT_TRUE(c.Load("vorn.ini"));
  EXPECT_EQ(c.video.width, 700);
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_EQ(ReadText("vorn.ini"), "[Video]\nWidth=700\n");
}

TEST(BadIni, AnUnreadableIniFileIsNeverWrittenOver) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  fs::create_directory("vorn.ini");
  LogCapture log;
  zmConfig c;
  EXPECT_FALSE(c.Load("vorn.ini"));
  EXPECT_EQ(c.video.width, 640);
  EXPECT_EQ(log.Count(wxLOG_Warning,
                      "Cannot read the INI file \"" + fs::current_path().string() + "/vorn.ini\"; it will not be written"),
            1);
  c.SetIniFile("vorn.ini", false);
  EXPECT_FALSE(c.Save());
  EXPECT_TRUE(fs::is_directory("vorn.ini"));
  EXPECT_EQ(log.Texts(wxLOG_Warning).back(),
            "The settings could not be saved to \"vorn.ini\" (it could not be read, so it is not written over).\n"
            "They were saved to \"" + (fs::current_path() / zmUnsavedSettingsFile).string() + "\" instead.");
}

TEST(BadIni, AFileWithoutReadPermissionIsNotLost) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, which read permissions do not restrict";
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("vorn.ini", "[Video]\nWidth=700\n");
  fs::permissions("vorn.ini", static_cast<fs::perms>(0200));
  LogCapture log;
  zmConfig c;
  EXPECT_FALSE(c.Load("vorn.ini"));
  c.SetIniFile("vorn.ini", false);
  EXPECT_FALSE(c.Save());
  fs::permissions("vorn.ini", static_cast<fs::perms>(0600));
  EXPECT_EQ(ReadText("vorn.ini"), "[Video]\nWidth=700\n");
}

}  // namespace
