// The configuration record and its INI file: round trips, override files,
// the reading rules with their warnings, and saving with its fallback.
#include "frontend/zmConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "frontend/zmConfigFile.h"
#include "wxTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace vornTest;

// Lines that keep the reading of a file quiet, so that a test sees only the
// warnings of what it is about.
const std::string quietVideo = "[Video]\nFrameSkip=1\nFullScreenScanlinesMode=single\nWindowedScanlinesMode=single\n";
const std::string oneKeymap = "[Keyboard/default]\nbbc_a=PC_A\n";

struct Loaded {
  zmConfig config;
  std::vector<wxString> warnings;
  bool ok = false;
};

std::multiset<std::string> SortedLines(const std::string& text) {
  std::multiset<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

Loaded LoadIni(const ScratchDir& dir, const std::string& text, const zmConfig& start = zmConfig()) {
  WriteText(dir.Path() / "load.ini", text);
  LogCapture log;
  Loaded loaded{start, {}, false};
  loaded.ok = loaded.config.Load(dir / "load.ini");
  loaded.warnings = log.Texts(wxLOG_Warning);
  return loaded;
}

// Every field away from its default. Paths are relative, as they are written.
zmConfig FullConfig() {
  zmConfig c;
  for (int i = 0; i < zmRomSlotCount; ++i) c.roms.slots[i] = {wxString::Format("roms/bank %d.rom", i), i % 3 == 0};
  c.roms.slots[5].path = "";
  c.roms.osPath = "roms/os12.rom";
  c.roms.dialogRect = {1, 2, 300, 400};
  c.roms.fsSlot = 14;
  c.roms.fsRoms = {{"acorn1770", "roms/dfs.rom"}, {"chal512", "roms/chal.rom"}};
  c.sound.enabled = true;
  c.sound.stereo = true;
  c.sound.hz = 22050;
  c.sound.bits = 8;
  c.sound.lenFrames = 10;
  c.sound.left = {false, true, false, true};
  c.sound.right = {true, false, true, false};
  c.sound.dialogRect = {5, 6, 7, 8};
  c.sound.volume = 37;
  c.keyboard.links = {true, false, true, false, false, false, false, true};
  Keymap games("Games");
  SetKey(games, "bbc_z", "pc_z,pc_left");
  c.keyboard.keymaps = {GetDefaultKeymap(), games};
  c.keyboard.selectedKeymap = "Games";
  c.keyboard.dialogRect = {9, 10, 11, 12};
  c.video.width = 720;
  c.video.height = 300;
  c.video.frameSkip = 3;
  c.video.cleanupFrequency = 7;
  c.video.fullScreen = true;
  c.video.fullScreenRefreshRate = 75;
  c.video.fullScreenScanlines = 1;
  c.video.windowedScanlines = 2;
  c.video.monitorType = 2;
  c.misc.limitSpeed = false;
  c.misc.discInterface = "acorn1770";
  c.misc.showStatusBar = false;
  c.misc.showMenu = false;
  c.misc.fastForwardDiscAccess = true;
  c.misc.model = "b+";
  c.misc.windowRect = {-5, 20, 800, 600};
  c.misc.windowMaximized = true;
  c.quickstart.dialogRect = {13, 14, 15, 16};
  c.quickstart.dirs = {wxFileName::DirName("games/"), wxFileName::DirName("more games/")};
  return c;
}

void ExpectSameSettings(const zmConfig& a, const zmConfig& b) {
  EXPECT_EQ(a.roms, b.roms);
  EXPECT_EQ(a.sound, b.sound);
  EXPECT_EQ(a.keyboard, b.keyboard);
  EXPECT_EQ(a.video, b.video);
  EXPECT_EQ(a.misc, b.misc);
  EXPECT_EQ(a.quickstart, b.quickstart);
}

TEST(ConfigRoundTrip, EveryFieldSurvivesSaveAndLoadWithoutWarnings) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  zmConfig saved = FullConfig();
  saved.SetIniFile("vorn.ini", false);
  {
    LogCapture log;
    ASSERT_TRUE(saved.Save());
    EXPECT_TRUE(log.Entries().empty());
  }
  LogCapture log;
  zmConfig loaded;
  ASSERT_TRUE(loaded.Load("vorn.ini"));
  EXPECT_TRUE(log.Texts(wxLOG_Warning).empty());
  ExpectSameSettings(loaded, saved);
  EXPECT_EQ(loaded.iniPath, "");  // the record's own bookkeeping is not in the file
}

TEST(ConfigRoundTrip, DefaultsSurviveToo) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  zmConfig first;
  ASSERT_TRUE(first.Load("vorn.ini"));
  first.SetIniFile("vorn.ini", false);
  ASSERT_TRUE(first.Save());
  LogCapture log;
  zmConfig second;
  ASSERT_TRUE(second.Load("vorn.ini"));
  EXPECT_TRUE(log.Texts(wxLOG_Warning).empty());  // later starts are silent
  ExpectSameSettings(second, first);
}

TEST(ConfigFile, WritesTheSectionsInOrderWithTheirTextualForms) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  zmConfig c = FullConfig();
  c.SetIniFile("vorn.ini", false);
  ASSERT_TRUE(c.Save());
  const std::string text = ReadText("vorn.ini");
  size_t last = 0;
  for (const char* line : {"[Roms]\n", "Os=roms/os12.rom\n", "0=roms/bank 0.rom,ram\n", "5=\n",
                           "FsSlot=14\nfs_rom_acorn1770=roms/dfs.rom\nfs_rom_chal512=roms/chal.rom\n",
                           "[Roms/DialogRect]\nx=1\ny=2\nwidth=300\nheight=400\n", "[Sound]\nEnabled=1\nHz=22050\n",
                           "[Sound/Stereo]\n0Left=0\n0Right=1\n", "[Keyboard]\nKeylinks=10100001\nSelectedKeymap=Games\n",
                           "[Keyboard/default]\n", "bbc_ctrl=PC_LEFTCTRL,PC_RIGHTCTRL,PC_ALT\n",
                           "[Keyboard/Games]\nbbc_z=PC_Z,PC_LEFT\n", "[KeymapDialog/DialogRect]\nx=9\n",
                           "[Video]\nWidth=720\n", "FullScreenScanlinesMode=interlace\nWindowedScanlinesMode=double\n",
                           "[Misc]\nLimitSpeed=0\nDiscInterface=acorn1770\n", "Model=b+\n",
                           "[Misc/WindowRect]\nx=-5\n", "[Quickstart/Dirs]\n0=games/\n1=more games/\n"}) {
    const size_t at = text.find(line, last);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\nin:\n" << text;
    last = at;
  }
}

TEST(ConfigFile, UnknownGroupsAndEntriesSurviveASaveInTheirOrder) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("vorn.ini",
            "# written by hand\n"
            "[Roms]\nOs=old.rom\nCustom=keep me\n"
            "[Zebra]\nb=2\na=1\n"
            "[Zebra/Inner]\nz=26\n"
            "[Video]\nWidth=700\nFuture=yes\n"
            "[Keyboard/Old]\nbbc_a=PC_A\nbbc_nothing=PC_B\n");
  zmConfig c;
  ASSERT_TRUE(c.Load("vorn.ini"));
  c.roms.osPath = "new.rom";
  c.keyboard.keymaps.clear();  // the group of a keymap no longer in the list stays
  c.SetIniFile("vorn.ini", false);
  ASSERT_TRUE(c.Save());
  const std::string text = ReadText("vorn.ini");
  size_t last = 0;
  for (const char* piece : {"# written by hand\n[Roms]\nOs=new.rom\nCustom=keep me\n", "[Zebra]\nb=2\na=1\n",
                            "[Zebra/Inner]\nz=26\n", "[Video]\nWidth=700\nFuture=yes\nHeight=272\n",
                            "[Keyboard/Old]\nbbc_a=PC_A\nbbc_nothing=PC_B\n"}) {
    const size_t at = text.find(piece, last);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << piece << "\nin:\n" << text;
    last = at;
  }
}

TEST(ConfigFile, AKeymapDialogRectangleIsNotReadAsAKeymap) {
  ScratchDir dir;
  zmConfig c;
  c.keyboard.keymaps = {GetDefaultKeymap()};
  c.keyboard.dialogRect = {1, 2, 3, 4};
  c.SetIniFile(dir / "vorn.ini", false);
  ASSERT_TRUE(c.Save());
  const Loaded loaded = LoadIni(dir, ReadText(dir.Path() / "vorn.ini"));
  ASSERT_EQ(loaded.config.keyboard.keymaps.size(), 1u);
  EXPECT_EQ(loaded.config.keyboard.dialogRect, (zmRect{1, 2, 3, 4}));
  EXPECT_EQ(std::string(zmKeymapDialogRectKey).rfind("/Keyboard/", 0), std::string::npos);
}

// A missing key takes its default without a word: only the default keymap
// is logged, in no box.
TEST(ConfigLoad, AnEmptyOrMissingFileGivesTheDefaultsSilently) {
  ScratchDir dir;
  zmConfig defaults;
  defaults.keyboard.keymaps = {GetDefaultKeymap()};
  const std::vector<wxString> warnings;

  const Loaded empty = LoadIni(dir, "");
  EXPECT_TRUE(empty.ok);
  ExpectSameSettings(empty.config, defaults);
  EXPECT_EQ(empty.config.keyboard.selectedKeymap, "");
  EXPECT_EQ(empty.warnings, warnings);

  LogCapture log;
  zmConfig missing;
  EXPECT_TRUE(missing.Load(dir / "missing.ini"));
  ExpectSameSettings(missing, defaults);
  EXPECT_EQ(log.Texts(wxLOG_Warning), warnings);
  // The default keymap is added quietly: logged, never shown in a box.
  EXPECT_EQ(log.Texts(wxLOG_Status), std::vector<wxString>{"No keymaps found -- adding default UK QWERTY\n"});
  EXPECT_FALSE(fs::exists(dir.Path() / "missing.ini"));  // loading never writes
}

TEST(ConfigLoad, OutOfRangeValuesAreClampedWithAWarning) {
  ScratchDir dir;
  struct Clamp {
    const char* group;
    const char* key;
    const char* value;
    int32_t (*field)(const zmConfig&);
    int32_t expected;
    const char* warning;
  };
  const auto width = [](const zmConfig& c) { return c.video.width; };
  const auto height = [](const zmConfig& c) { return c.video.height; };
  const auto frameSkip = [](const zmConfig& c) { return c.video.frameSkip; };
  const auto cleanup = [](const zmConfig& c) { return c.video.cleanupFrequency; };
  const auto monitor = [](const zmConfig& c) { return c.video.monitorType; };
  const auto hz = [](const zmConfig& c) { return c.sound.hz; };
  const auto bits = [](const zmConfig& c) { return c.sound.bits; };
  const auto lenFrames = [](const zmConfig& c) { return c.sound.lenFrames; };
  const auto volume = [](const zmConfig& c) { return c.sound.volume; };
  const Clamp cases[] = {
      {"Video", "Width", "900", width, 800, "Video/Width: invalid value 900, set to 800"},
      {"Video", "Width", "700", width, 700, nullptr},
      {"Video", "Width", "639", width, 640, "Video/Width: invalid value 639, set to 640"},
      {"Video", "Width", "-5", width, 640, "Video/Width: invalid value -5, set to 640"},
      {"Video", "Height", "255", height, 256, "Video/Height: invalid value 255, set to 256"},
      {"Video", "Height", "313", height, 312, "Video/Height: invalid value 313, set to 312"},
      {"Video", "Height", "312", height, 312, nullptr},
      {"Video", "FrameSkip", "0", frameSkip, 1, "Video/FrameSkip: invalid value 0, set to 1"},
      {"Video", "FrameSkip", "51", frameSkip, 50, "Video/FrameSkip: invalid value 51, set to 50"},
      {"Video", "FrameSkip", "50", frameSkip, 50, nullptr},
      {"Video", "CleanupFrequency", "1", cleanup, 1, nullptr},
      {"Video", "CleanupFrequency", "1000000", cleanup, 1000000, nullptr},
      {"Video", "CleanupFrequency", "0", cleanup, 1, "Video/CleanupFrequency: invalid value 0, set to 1"},
      {"Video", "MonitorType", "4", monitor, 3, "Video/MonitorType: invalid value 4, set to 3"},
      {"Video", "MonitorType", "-1", monitor, 0, "Video/MonitorType: invalid value -1, set to 0"},
      {"Sound", "Hz", "0", hz, 8000, "Sound/Hz: invalid value 0, set to 8000"},
      {"Sound", "Hz", "48000", hz, 48000, nullptr},
      {"Sound", "Bits", "16", bits, 16, nullptr},
      {"Sound", "Bits", "8", bits, 8, nullptr},
      {"Sound", "Bits", "12", bits, 8, "Sound/Bits: invalid value 12, set to 8"},
      {"Sound", "Bits", "24", bits, 16, "Sound/Bits: invalid value 24, set to 16"},
      {"Sound", "LenFrames", "0", lenFrames, 1, "Sound/LenFrames: invalid value 0, set to 1"},
      {"Sound", "Volume", "101", volume, 100, "Sound/Volume: invalid value 101, set to 100"},
      {"Sound", "Volume", "-1", volume, 0, "Sound/Volume: invalid value -1, set to 0"},
  };
  for (const Clamp& c : cases) {
    std::map<std::string, std::map<std::string, std::string>> groups = {
        {"Keyboard/default", {{"bbc_a", "PC_A"}}},
        {"Video", {{"FrameSkip", "1"}, {"FullScreenScanlinesMode", "single"}, {"WindowedScanlinesMode", "single"}}}};
    groups[c.group][c.key] = c.value;
    std::string text;
    for (const auto& [group, entries] : groups) {
      text += "[" + group + "]\n";
      for (const auto& [key, value] : entries) text += key + "=" + value + "\n";
    }
    const Loaded loaded = LoadIni(dir, text);
    EXPECT_EQ(c.field(loaded.config), c.expected) << c.key << "=" << c.value;
    EXPECT_EQ(loaded.warnings, c.warning ? std::vector<wxString>{c.warning} : std::vector<wxString>{})
        << c.key << "=" << c.value;
  }
}

TEST(ConfigLoad, ValidateConfigValueTakesAMaxNotAboveMinAsNoBound) {
  LogCapture log;
  int32_t value = 5000;
  ValidateConfigValue("X", value, 1, -1);
  EXPECT_EQ(value, 5000);
  ValidateConfigValue("X", value, 1, 1);
  EXPECT_EQ(value, 5000);
  value = -2;
  ValidateConfigValue("X", value, 1, 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(log.Texts(wxLOG_Warning), std::vector<wxString>{"X: invalid value -2, set to 1"});
}

TEST(ConfigLoad, ScanlineModesReadInAnyCase) {
  struct Case {
    const char* text;
    int32_t mode;
    bool warns;
  };
  const Case cases[] = {{"single", 0, false}, {"Interlace", 1, false}, {"DOUBLE", 2, false},
                        {"", 0, true},        {"triple", 0, true},     {" double", 0, true}};
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(ParseScanlinesMode(c.text), c.mode) << c.text;
    const std::vector<wxString> warning = {wxString::Format("Unknown scanlines mode \"%s\" -- using single", c.text)};
    EXPECT_EQ(log.Texts(wxLOG_Warning), c.warns ? warning : std::vector<wxString>{}) << c.text;
  }
  EXPECT_EQ(FormatScanlinesMode(0), "single");
  EXPECT_EQ(FormatScanlinesMode(1), "interlace");
  EXPECT_EQ(FormatScanlinesMode(2), "double");
  EXPECT_EQ(FormatScanlinesMode(7), "single");
}

TEST(ConfigLoad, RomSlotValuesMayEndInRam) {
  ScratchDir dir;
  struct Case {
    const char* value;
    const char* path;
    bool ram;
  };
  const Case cases[] = {
      {"a.rom,ram", "a.rom", true},
      {"a.rom,RAM", "a.rom", true},
      {"/roms/x.rom,RaM", "/roms/x.rom", true},
      {"a.rom", "a.rom", false},
      {"a.rom,ram,ram", "a.rom,ram", true},
      // Only the suffix is taken off: a path that holds a comma stays whole.
      {"a,b.rom", "a,b.rom", false},
      {"roms,old/dfs.rom", "roms,old/dfs.rom", false},
      {",ram", "", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    zmConfig start;
    start.roms.slots[3] = {"before.rom", true};
    const Loaded loaded = LoadIni(dir, oneKeymap + quietVideo + "[Roms]\n3=" + c.value + "\n", start);
    EXPECT_EQ(loaded.config.roms.slots[3], (zmRomSlot{c.path, c.ram})) << c.value;
  }
}

// Each ROM path goes back in the form it was read, so that the same file
// works from any folder; only a path chosen since (in a dialog) is made
// relative to the current directory.
TEST(ConfigSave, RomPathsAreWrittenBackInTheFormTheyWereRead) {
  ScratchDir dir;
  fs::create_directories(dir.Path() / "roms");
  fs::create_directories(dir.Path() / "elsewhere");
  const std::string absolute = (dir.Path() / "roms/x.rom").string();
  ::setenv("VORN_TEST_ROM_DIR", (dir.Path() / "roms").c_str(), 1);
  std::string out;
  {
    CurrentDir here(dir.Path());
    const Loaded loaded = LoadIni(dir, "[Roms]\nOs=$VORN_TEST_ROM_DIR/os.rom\n3=" + absolute +
                                           ",RAM\n4=roms/y.rom\nfs_rom_acorn1770=" + absolute + "\n");
    zmConfig c = loaded.config;
    EXPECT_EQ(c.roms.slots[3], (zmRomSlot{absolute, true}));
    EXPECT_EQ(c.roms.osPath, dir / "roms/os.rom");
    c.roms.slots[5].path = dir / "roms/chosen.rom";  // as the ROMs dialog sets it
    c.SetIniFile("out.ini", false);
    ASSERT_TRUE(c.Save());
    out = ReadText("out.ini");
  }
  EXPECT_NE(out.find("\nOs=$VORN_TEST_ROM_DIR/os.rom\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n3=" + absolute + ",ram\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n4=roms/y.rom\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n5=roms/chosen.rom\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nfs_rom_acorn1770=" + absolute + "\n"), std::string::npos) << out;

  // Started from another folder, the file still names the same ROM.
  CurrentDir there(dir.Path() / "elsewhere");
  zmConfig again;
  ASSERT_TRUE(again.Load((dir.Path() / "out.ini").string()));
  EXPECT_EQ(again.roms.slots[3].path, absolute);
  ::unsetenv("VORN_TEST_ROM_DIR");
}

// Recent discs and drive folders too: "$NAME" goes back unexpanded, a disc
// loaded since is written as its full path.
TEST(ConfigSave, DiscPathsAreWrittenBackInTheFormTheyWereRead) {
  ScratchDir dir;
  ::setenv("VORN_TEST_DISC_DIR", "/home/someone/discs", 1);
  const Loaded loaded = LoadIni(dir, oneKeymap + quietVideo +
                                         "[Discs]\nRecent0=$VORN_TEST_DISC_DIR/elite.ssd\nRecent1=/abs/b.dsd\n"
                                         "Folder1=${VORN_TEST_DISC_DIR}\n");
  ::unsetenv("VORN_TEST_DISC_DIR");
  zmConfig c = loaded.config;
  EXPECT_EQ(c.discs.recent, (std::vector<wxString>{"/home/someone/discs/elite.ssd", "/abs/b.dsd"}));
  EXPECT_EQ(c.discs.folders[1], "/home/someone/discs");
  c.discs.AddRecent("/home/someone/discs/new.ssd");
  c.SetIniFile(dir / "load.ini", false);
  ASSERT_TRUE(c.Save());
  const std::string text = ReadText(dir.Path() / "load.ini");
  for (const char* line : {"\nRecent0=/home/someone/discs/new.ssd\n", "\nRecent1=$VORN_TEST_DISC_DIR/elite.ssd\n",
                           "\nRecent2=/abs/b.dsd\n", "\nFolder1=${VORN_TEST_DISC_DIR}\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST(ConfigLoad, AMissingOverrideFileIsNamedAndChangesNothing) {
  ScratchDir dir;
  WriteText(dir.Path() / "over.ini", "[Video]\nWidth=700\n");
  zmConfig c;
  LogCapture log;
  EXPECT_FALSE(c.LoadOverride(dir / "none.ini"));
  EXPECT_EQ(log.Texts(wxLOG_Warning),
            std::vector<wxString>{"The override file \"" + (dir / "none.ini") + "\" does not exist; it is ignored"});
  EXPECT_EQ(c.video.width, 640);
  EXPECT_TRUE(c.LoadOverride(dir / "over.ini"));
  EXPECT_EQ(c.video.width, 700);
}

TEST(ConfigLoad, FsSlotAboveFifteenMeansNone) {
  ScratchDir dir;
  struct Case {
    const char* line;
    int32_t fsSlot;
    const char* warning;
  };
  const Case cases[] = {{"FsSlot=-5", -5, nullptr},
                        {"FsSlot=15", 15, nullptr},
                        {"FsSlot=16", -1, "Roms/FsSlot: invalid value 16, set to -1"},
                        {"FsSlot=99", -1, "Roms/FsSlot: invalid value 99, set to -1"},
                        {"FsSlot=0", 0, nullptr},
                        {"FsSlot=none", 7, "Roms/FsSlot: \"none\" is not a number; keeping 7"},
                        {"", 7, nullptr}};
  for (const Case& c : cases) {
    zmConfig start;
    start.roms.fsSlot = 7;  // a missing key leaves it
    const Loaded loaded = LoadIni(dir, oneKeymap + quietVideo + "[Roms]\n" + c.line + "\n", start);
    EXPECT_EQ(loaded.config.roms.fsSlot, c.fsSlot) << c.line;
    EXPECT_EQ(loaded.warnings, c.warning ? std::vector<wxString>{c.warning} : std::vector<wxString>{}) << c.line;
  }
}

// Every value the program cannot use is named with the value it keeps.
TEST(ConfigLoad, EachReplacedOrIgnoredValueIsWarnedWithTheValueKept) {
  ScratchDir dir;
  struct Case {
    std::string lines;
    const char* warning;
  };
  const Case cases[] = {
      {"[Sound]\nHz=48 kHz\n", "Sound/Hz: \"48 kHz\" is not a number; keeping 44100"},
      {"[Sound]\nVolume=50%\n", "Sound/Volume: \"50%\" is not a number; keeping 100"},
      {"[Misc]\nFastForwardDiscAccess=2\n", "Misc/FastForwardDiscAccess: \"2\" read as 1"},
      {"[Roms]\nFsSlot=99\n", "Roms/FsSlot: invalid value 99, set to -1"},
      {"[Misc]\nDiscInterface=acorn-1770\n", "Misc/DiscInterface: unknown disc interface \"acorn-1770\", set to none"},
  };
  for (const Case& c : cases) {
    const Loaded loaded = LoadIni(dir, oneKeymap + quietVideo + c.lines);
    EXPECT_EQ(loaded.warnings, std::vector<wxString>{c.warning}) << c.lines;
  }
  EXPECT_EQ(LoadIni(dir, oneKeymap + quietVideo + "[Misc]\nDiscInterface=Acorn1770\n").warnings.size(), 0u);
}

TEST(ConfigLoad, FilingSystemRomsAreReadForTheKnownInterfacesOnly) {
  ScratchDir dir;
  zmConfig start;
  start.roms.fsRoms = {{"opus1770", "old.rom"}, {"watford1770", "wfs.rom"}};
  const Loaded loaded = LoadIni(
      dir, oneKeymap + quietVideo + "[Roms]\nfs_rom_acorn1770=dfs.rom\nfs_rom_watford1770=\nfs_rom_future=f.rom\n", start);
  // A missing key leaves its ROM, an empty one takes it away.
  EXPECT_EQ(loaded.config.roms.fsRoms, (std::map<wxString, wxString>{{"acorn1770", "dfs.rom"}, {"opus1770", "old.rom"}}));
}

// A key missing from an override file leaves the setting as it was, and a
// save of the merged settings (-inisave yes) writes the main file's values
// back unchanged.
TEST(ConfigLoad, AnOverrideFileChangesOnlyItsKeys) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  zmConfig full = FullConfig();
  full.keyboard.byCharacter = false;
  full.discs.recent = {"/discs/one.ssd", "/discs/two.dsd"};
  full.SetIniFile("main.ini", false);
  ASSERT_TRUE(full.Save());
  const std::string mainText = ReadText("main.ini");

  zmConfig c;
  ASSERT_TRUE(c.Load("main.ini"));
  WriteText("override.ini", "[Video]\nWidth=700\n");
  LogCapture log;
  ASSERT_TRUE(c.LoadOverride("override.ini"));

  zmConfig expected = full;
  expected.video.width = 700;
  ExpectSameSettings(c, expected);
  EXPECT_EQ(c.discs, expected.discs);
  EXPECT_TRUE(log.Texts(wxLOG_Warning).empty());

  // The same lines, the width's aside (the Quickstart directories' group
  // is rewritten at the end of its section, so the order is not compared).
  c.SetIniFile("main.ini", false);
  ASSERT_TRUE(c.Save());
  std::string wanted = mainText;
  wanted.replace(wanted.find("Width=720\n"), 10, "Width=700\n");
  EXPECT_EQ(SortedLines(ReadText("main.ini")), SortedLines(wanted));
  EXPECT_NE(wanted.find("\nFullScreenScanlinesMode=interlace\nWindowedScanlinesMode=double\n"), std::string::npos);
}

TEST(ConfigLoad, OverrideKeymapsAndDirectoriesAreAddedAfterTheLoadedOnes) {
  ScratchDir dir;
  const Loaded main = LoadIni(dir, "[Keyboard/main]\nbbc_a=PC_A\n[Quickstart/Dirs]\n0=/games/\n");
  const Loaded both = LoadIni(dir, "[Keyboard/extra]\nbbc_b=PC_B\n[Quickstart/Dirs]\n0=/more/\n", main.config);
  ASSERT_EQ(both.config.keyboard.keymaps.size(), 2u);
  EXPECT_EQ(both.config.keyboard.keymaps[0].name, "main");
  EXPECT_EQ(both.config.keyboard.keymaps[1].name, "extra");
  ASSERT_EQ(both.config.quickstart.dirs.size(), 2u);
  EXPECT_EQ(both.config.quickstart.dirs[1].GetFullPath(), "/more/");
}

TEST(ConfigLoad, QuickstartDirectoriesStopAtTheFirstGapAndAreRenumberedOnSave) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  const Loaded loaded =
      LoadIni(dir, oneKeymap + quietVideo + "[Quickstart/Dirs]\n0=/games/a\n1=\n2=/games/c/\n4=/games/e/\n");
  zmConfig c = loaded.config;
  ASSERT_EQ(c.quickstart.dirs.size(), 2u);
  EXPECT_EQ(c.quickstart.dirs[0].GetFullPath(), "/games/a/");  // the whole value is the directory
  EXPECT_EQ(c.quickstart.dirs[1].GetFullPath(), "/games/c/");
  EXPECT_EQ(loaded.warnings, std::vector<wxString>{"Ignoring invalid quickstart dir\n"});

  c.SetIniFile(dir / "load.ini", false);
  ASSERT_TRUE(c.Save());
  const std::string text = ReadText(dir.Path() / "load.ini");
  EXPECT_NE(text.find("[Quickstart/Dirs]\n0=/games/a/\n1=/games/c/\n[Quickstart/DialogRect]"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("/games/e/"), std::string::npos);
}

TEST(ConfigLoad, KeyboardSectionReadsLinksKeymapsAndTheSelection) {
  ScratchDir dir;
  const Loaded good =
      LoadIni(dir, quietVideo + "[Keyboard]\nKeylinks=10000001\nSelectedKeymap=Mine\n[Keyboard/Mine]\nbbc_a=PC_Q\n");
  EXPECT_EQ(good.config.keyboard.links, (std::array<bool, 8>{true, false, false, false, false, false, false, true}));
  EXPECT_EQ(good.config.keyboard.selectedKeymap, "Mine");
  ASSERT_EQ(good.config.keyboard.keymaps.size(), 1u);
  EXPECT_EQ(good.config.keyboard.keymaps[0].keys[0x41], std::vector<int>{0x10});
  EXPECT_TRUE(good.warnings.empty());

  zmConfig start;
  start.keyboard.links.fill(true);
  const Loaded bad = LoadIni(dir, oneKeymap + quietVideo + "[Keyboard]\nKeylinks=1234\n", start);
  EXPECT_EQ(bad.config.keyboard.links, (std::array<bool, 8>{}));
  EXPECT_EQ(bad.warnings, std::vector<wxString>{"Bad keylinks settings; setting to defaults.\n"});

  const Loaded missing = LoadIni(dir, oneKeymap + quietVideo, start);
  EXPECT_EQ(missing.config.keyboard.links, start.keyboard.links);
}

TEST(ConfigLoad, SetKeymapOnTheKeyboardSectionUsesTheSelectedName) {
  ScratchDir dir;
  const Loaded loaded = LoadIni(dir, "[Keyboard/default]\nbbc_a=PC_A\n[Keyboard/Games]\nbbc_a=PC_Z\n");
  zmConfig c = loaded.config;
  LogCapture log;
  EXPECT_EQ(zmSetKeymap(c.keyboard, c.keyboard.selectedKeymap), &c.keyboard.keymaps[0]);
  EXPECT_EQ(log.CountLevel(wxLOG_Warning), 0);  // nothing was selected yet: the first, quietly
  EXPECT_EQ(c.keyboard.selectedKeymap, "default");
  EXPECT_EQ(zmSetKeymap(c.keyboard, "GAMES"), &c.keyboard.keymaps[1]);
  EXPECT_EQ(c.keyboard.selectedKeymap, "Games");
}

TEST(ConfigLoad, EnvironmentVariablesInValuesAreExpanded) {
  ScratchDir dir;
  ::setenv("VORN_TEST_ROMS", "/opt/roms", 1);
  const Loaded loaded = LoadIni(dir, oneKeymap + quietVideo + "[Roms]\nOs=$VORN_TEST_ROMS/os.rom\n0=${VORN_TEST_ROMS}/b.rom\n");
  ::unsetenv("VORN_TEST_ROMS");
  EXPECT_EQ(loaded.config.roms.osPath, "/opt/roms/os.rom");
  EXPECT_EQ(loaded.config.roms.slots[0].path, "/opt/roms/b.rom");
}

TEST(ConfigLoad, ARectangleNeedsAllFourKeys) {
  ScratchDir dir;
  zmConfig start;
  start.misc.windowRect = {1, 2, 3, 4};
  const Loaded partial = LoadIni(dir, oneKeymap + quietVideo + "[Misc/WindowRect]\nx=10\ny=20\nwidth=30\n", start);
  EXPECT_EQ(partial.config.misc.windowRect, zmRect());
  const Loaded none = LoadIni(dir, oneKeymap + quietVideo, start);
  EXPECT_EQ(none.config.misc.windowRect, start.misc.windowRect);
  const Loaded whole =
      LoadIni(dir, oneKeymap + quietVideo + "[Misc/WindowRect]\nx=10\ny=20\nwidth=30\nheight=40\n", start);
  EXPECT_EQ(whole.config.misc.windowRect, (zmRect{10, 20, 30, 40}));
  EXPECT_TRUE(whole.config.misc.windowRect.IsSaved());
  EXPECT_FALSE(zmRect().IsSaved());
}

TEST(ConfigSave, NoSaveWritesNothing) {
  ScratchDir dir;
  zmConfig c;
  c.SetIniFile(dir / "vorn.ini", true);
  EXPECT_EQ(c.iniPath, dir / "vorn.ini");
  EXPECT_TRUE(c.noSave);
  LogCapture log;
  EXPECT_TRUE(c.Save());
  EXPECT_FALSE(fs::exists(dir.Path() / "vorn.ini"));
  EXPECT_TRUE(log.Entries().empty());
}

TEST(ConfigSave, ARelativeIniPathIsResolvedWhenSaving) {
  ScratchDir dir;
  fs::create_directory(dir.Path() / "later");
  zmConfig c;
  c.SetIniFile("sub/../vorn.ini", false);
  EXPECT_EQ(c.iniPath, "sub/../vorn.ini");
  fs::create_directory(dir.Path() / "later/sub");
  CurrentDir here(dir.Path() / "later");
  ASSERT_TRUE(c.Save());
  EXPECT_TRUE(fs::exists(dir.Path() / "later/vorn.ini"));
}

// The file cannot be read (it is too large to load), so it must not be
// written over either: the settings go to the one fallback file instead,
// and a second failed save replaces that file rather than adding another.
TEST(ConfigSave, AnUnwritableIniFileFallsBackToOneFileOfAFixedName) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  const fs::path ini = dir.Path() / "big.ini";
  WriteText(ini, "[Video]\nWidth=700\n");
  fs::resize_file(ini, 17u * 1024 * 1024);
  const wxString fallback = dir / zmUnsavedSettingsFile;

  for (int round = 0; round < 2; ++round) {
    zmConfig c = FullConfig();
    c.video.width = 700 + round;
    c.SetIniFile("big.ini", false);
    LogCapture log;
    EXPECT_FALSE(c.Save());
    EXPECT_EQ(fs::file_size(ini), 17u * 1024 * 1024);
    EXPECT_EQ(ReadText(ini).substr(0, 18), "[Video]\nWidth=700\n");
    // Said once, with the reason (a load would have said it already).
    EXPECT_EQ(log.Texts(wxLOG_Warning),
              (std::vector<wxString>{"The settings could not be saved to \"big.ini\" (it could not be read, so it "
                                     "is not written over).\nThey were saved to \"" + fallback + "\" instead."}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 2);  // big.ini and the fallback
    zmConfig fromFallback;
    ASSERT_TRUE(fromFallback.Load(fallback));
    ExpectSameSettings(fromFallback, c);
  }
}

// A read-only file stays as it is, also for root: one message with the
// reason, and the settings in the fallback file.
TEST(ConfigSave, AReadOnlyIniFileIsLeftAsItWasWithOneClearMessage) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("vorn.ini", "[Video]\nWidth=700\n[Mine]\nby=hand\n");
  fs::permissions("vorn.ini", static_cast<fs::perms>(0444));
  zmConfig c = FullConfig();
  c.SetIniFile("vorn.ini", false);
  LogCapture log;
  EXPECT_FALSE(c.Save());
  EXPECT_EQ(ReadText("vorn.ini"), "[Video]\nWidth=700\n[Mine]\nby=hand\n");
  // The fallback holds the file's own groups as a save would have.
  const std::string unsaved = ReadText(zmUnsavedSettingsFile);
  EXPECT_EQ(unsaved.rfind("[Video]\nWidth=720\n", 0), 0u) << unsaved;
  EXPECT_NE(unsaved.find("[Mine]\nby=hand\n"), std::string::npos) << unsaved;
  EXPECT_EQ(log.Texts(wxLOG_Warning),
            std::vector<wxString>{"The settings could not be saved to \"vorn.ini\" (Permission denied).\nThey were "
                                  "saved to \"" + (dir / zmUnsavedSettingsFile) + "\" instead."});
  EXPECT_EQ(log.CountLevel(wxLOG_Info), 0);  // no retries for a read-only file
}

TEST(ConfigSave, FlushIsRetriedTenTimesAtMost) {
  struct Case {
    int failuresBeforeSuccess;
    int failures;
    int waits;
  };
  const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {9, 9, 9}, {10, 10, 9}, {50, 10, 9}};
  for (const Case& c : cases) {
    int calls = 0;
    int waits = 0;
    const int failures = zmFlushWithRetries([&] { return ++calls > c.failuresBeforeSuccess; }, 10, [&] { ++waits; });
    EXPECT_EQ(failures, c.failures) << c.failuresBeforeSuccess;
    EXPECT_EQ(waits, c.waits) << c.failuresBeforeSuccess;
  }
}

}  // namespace
