// The command line: flags, response files, line splitting and the choice of
// the INI file.
#include "frontend/zmCmdLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "wxTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace vornTest;

using Atoms = std::vector<wxString>;

TEST(SplitArgs, QuotesGroupSeparatorsAndVanish) {
  struct Case {
    const char* text;
    Atoms atoms;
  };
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"-mount0 a.ssd", {"-mount0", "a.ssd"}},
      {"  lead\tand  trail  ", {"lead", "and", "trail"}},
      {"ab\"c d\"e", {"abc de"}},
      {"-mount0 \"my games/game.ssd\" -autoboot", {"-mount0", "my games/game.ssd", "-autoboot"}},
      {"\"\"", {}},
      {"a \"\" b", {"a", "b"}},
      {"x\"\"y", {"xy"}},
      {"\"open to the end", {"open to the end"}},
      {"\"a\"\"b\"", {"ab"}},
  };
  for (const Case& c : cases) {
    Atoms atoms = {"stale"};
    zmSplitArgs(c.text, " \t\n", atoms, true);
    EXPECT_EQ(atoms, c.atoms) << c.text;
  }
}

TEST(SplitArgs, QuotesOffOrAmongTheSeparatorsAreCharacters) {
  Atoms atoms;
  zmSplitArgs("ab\"c d\"e", " ", atoms, false);
  EXPECT_EQ(atoms, (Atoms{"ab\"c", "d\"e"}));
  zmSplitArgs("a\"b c", " \"", atoms, true);
  EXPECT_EQ(atoms, (Atoms{"a", "b", "c"}));
}

struct Parsed {
  bool ok;
  zmCmdLineOptions options;
  std::vector<wxString> warnings;
  std::vector<wxString> errors;
};

Parsed Parse(const Atoms& args) {
  LogCapture log;
  Parsed parsed{};
  parsed.ok = zmParseCommandLine(args, parsed.options);
  parsed.warnings = log.Texts(wxLOG_Warning);
  parsed.errors = log.Texts(wxLOG_Error);
  return parsed;
}

TEST(ParseArgs, FlagsSetTheirOptions) {
  const Parsed p = Parse({"-selectini", "-INIFILE", "x.ini", "-AutoBoot", "-inioverride", "a.ini", "-inioverride",
                          "b.ini", "-inisave", "on", "-verbose", "true", "-mount0", "-disc.ssd", "-mount3", "@d.ssd"});
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.warnings.empty());
  EXPECT_TRUE(p.options.selectIni);
  EXPECT_EQ(p.options.iniFile, "x.ini");
  EXPECT_TRUE(p.options.autoboot);
  EXPECT_EQ(p.options.iniOverrides, (Atoms{"a.ini", "b.ini"}));
  EXPECT_TRUE(p.options.iniSave);
  EXPECT_TRUE(p.options.verbose);
  EXPECT_EQ(p.options.mounts, (std::array<wxString, 4>{"-disc.ssd", "", "", "@d.ssd"}));
}

TEST(ParseArgs, TheStateWordsAreExact) {
  struct Case {
    const char* word;
    bool ok;
    bool state;
  };
  const Case cases[] = {{"yes", true, true},   {"on", true, true},    {"true", true, true},
                        {"no", true, false},   {"off", true, false},  {"false", true, false},
                        {"YES", false, false}, {"1", false, false},   {"", false, false}};
  for (const Case& c : cases) {
    const Parsed p = Parse({"-verbose", "yes", "-inisave", c.word});
    EXPECT_EQ(p.ok, c.ok) << c.word;
    EXPECT_EQ(p.options.iniSave, c.state) << c.word;
    const Atoms error = {"STATE must be \"yes\"/\"no\", \"on\"/\"off\" or \"true\"/\"false\".\n"};
    EXPECT_EQ(p.errors, c.ok ? Atoms{} : error) << c.word;
  }
}

TEST(ParseArgs, WarningsGoOnAndErrorsStop) {
  struct Case {
    Atoms args;
    bool ok;
    Atoms warnings;
    Atoms errors;
  };
  const Case cases[] = {
      {{}, true, {}, {}},
      {{"-foo", "game.ssd", "-"}, true,
       {"Ignoring unrecognised flag \"-foo\"\n", "Ignoring unrecognised flag \"-\"\n"},
       {}},
      {{"game.ssd", "tape.uef"}, true, {"Only one file is opened at a time: ignoring \"tape.uef\"\n"}, {}},
      {{"-inifile"}, false, {}, {"flag \"-inifile\" requires 1 arguments\n"}},
      {{"-autoboot", "-MOUNT2"}, false, {}, {"flag \"-MOUNT2\" requires 1 arguments\n"}},
      {{"-verbose", "maybe", "-foo"}, false, {},
       {"STATE must be \"yes\"/\"no\", \"on\"/\"off\" or \"true\"/\"false\".\n"}},
      {{"@"}, false, {}, {"failed to read response file:\n\"\"\n"}},
      {{"@no-such-file.txt"}, false, {}, {"failed to read response file:\n\"no-such-file.txt\"\n"}},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.ok, c.ok) << ::testing::PrintToString(c.args.size());
    EXPECT_EQ(p.warnings, c.warnings);
    EXPECT_EQ(p.errors, c.errors);
  }
}

// The desktop entry starts "vorn FILE"; a file may come among flags too.
TEST(ParseArgs, TheAtomThatIsNoFlagIsTheFileToOpen) {
  struct Case {
    Atoms args;
    const char* file;
  };
  const Case cases[] = {{{"/discs/game.ssd"}, "/discs/game.ssd"},
                        {{"-verbose", "yes", "tape.uef", "-autoboot"}, "tape.uef"},
                        {{"-inifile", "state.vsnap"}, ""},
                        {{}, ""}};
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.options.openFile, c.file);
    EXPECT_EQ(p.warnings, Atoms{});
  }
}

TEST(ParseArgs, AFlagArgumentIsTakenWhateverItLooksLike) {
  const Parsed p = Parse({"-inifile", "-verbose"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.options.iniFile, "-verbose");
  EXPECT_FALSE(p.options.verbose);
}

TEST(ParseArgs, AnEmptyCommandLineUsesVornIniAndSaves) {
  const Parsed p = Parse({});
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.options.selectIni);
  EXPECT_FALSE(p.options.autoboot);
  EXPECT_FALSE(p.options.verbose);
  EXPECT_FALSE(zmIniNoSave(p.options));
}

// The INI file and the state folder, by what the folder Vorn starts from
// holds and by the user's XDG folders.
TEST(ParseArgs, TheIniFileIsTheStartFoldersThenTheUsers) {
  struct Case {
    const char* name;
    const char* home;           // nullptr: unset
    const char* configHome;     // nullptr: unset
    const char* dataHome;       // nullptr: unset
    bool startFolderIni;
    const char* inifile;        // -inifile, or nullptr
    const char* ini;            // the INI file to use; "@" stands for the start folder
    const char* stateFolder;
  };
  const Case cases[] = {
      {"FreshHome", "/h", nullptr, nullptr, false, nullptr, "/h/.config/vorn/vorn.ini", "/h/.local/share/vorn"},
      {"XdgFolders", "/h", "/cfg", "/data", false, nullptr, "/cfg/vorn/vorn.ini", "/data/vorn"},
      {"EmptyMeansUnset", "/h", "", "", false, nullptr, "/h/.config/vorn/vorn.ini", "/h/.local/share/vorn"},
      {"RelativeIsIgnored", "/h", "cfg", "data", false, nullptr, "/h/.config/vorn/vorn.ini", "/h/.local/share/vorn"},
      {"StartFolderWins", "/h", "/cfg", "/data", true, nullptr, "./vorn.ini", "@"},
      {"InifileWins", "/h", "/cfg", "/data", true, "/elsewhere/my.ini", "/elsewhere/my.ini", "/elsewhere"},
      {"NoHome", nullptr, nullptr, nullptr, false, nullptr, "./vorn.ini", "@"},
  };
  const fs::path start = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / "vorn-ini-choice-test";
  // The test program's own folders come back afterwards.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    if (c.startFolderIni) std::ofstream(dir / "vorn.ini") << "[Misc]\n";
    const auto set = [](const char* name, const char* value) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    };
    set("HOME", c.home);
    set("XDG_CONFIG_HOME", c.configHome);
    set("XDG_DATA_HOME", c.dataHome);
    zmCmdLineOptions options;
    if (c.inifile) options.iniFile = c.inifile;
    const wxString ini = zmIniFileToUse(options);
    EXPECT_EQ(ini, c.ini) << c.name;
    const std::string folder = c.stateFolder == std::string("@") ? dir.string() : c.stateFolder;
    EXPECT_EQ(zmStateFolder(ini), folder) << c.name;
  }
  fs::current_path(start);
  fs::remove_all(dir);
  for (const auto& [name, value] : saved) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
}

TEST(ParseArgs, OverridesWithoutInisaveTurnSavingOff) {
  struct Case {
    Atoms args;
    bool noSave;
  };
  const Case cases[] = {
      {{"-inioverride", "a.ini", "-inioverride", "b.ini"}, true},
      {{"-inioverride", "a.ini", "-inisave", "yes"}, false},
      {{"-inioverride", "a.ini", "-inisave", "no"}, true},
      {{"-inisave", "yes"}, false},
      {{"-inisave", "no"}, false},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(zmIniNoSave(p.options), c.noSave) << c.args.size();
  }
}

TEST(Help, AnyOfTheHelpSpellingsAnywhereAsksForTheFlagList) {
  struct Case {
    std::vector<wxString> args;
    bool help;
  };
  const Case cases[] = {{{"--help"}, true},         {{"-h"}, true},        {{"-Help"}, true},
                        {{"-inifile", "x", "-?"}, true}, {{}, false},       {{"-inifile", "help"}, false},
                        {{"--helpme"}, false},      {{"-autoboot"}, false}};
  for (const Case& c : cases) EXPECT_EQ(zmWantsHelp(c.args), c.help) << (c.args.empty() ? wxString() : c.args[0]);
  // Every flag of the table is in the list.
  zmCmdLineOptions options;
  for (const auto& flag : zmMakeCmdLineFlags(options)) {
    const wxString name = flag->Name().StartsWith("mount") ? wxString("mount0") : flag->Name();
    EXPECT_NE(zmCmdLineHelpText().find("-" + name), wxString::npos) << flag->Name();
  }
}

TEST(ResponseFiles, LinesBecomeAtomsParsedLikeTheCommandLine) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("args.txt", "-mount0 \"my games/game.ssd\" -autoboot\r\n\n  @more.txt\n-inioverride last.ini");
  WriteText("more.txt", "-inifile\tother.ini\n-verbose yes\n");
  const Parsed p = Parse({"-inioverride", "first.ini", "@args.txt", "-mount1", "b.ssd"});
  ASSERT_TRUE(p.ok) << (p.errors.empty() ? "" : p.errors[0]);
  EXPECT_EQ(p.options.mounts[0], "my games/game.ssd");
  EXPECT_EQ(p.options.mounts[1], "b.ssd");
  EXPECT_TRUE(p.options.autoboot);
  EXPECT_EQ(p.options.iniFile, "other.ini");
  EXPECT_TRUE(p.options.verbose);
  EXPECT_EQ(p.options.iniOverrides, (Atoms{"first.ini", "last.ini"}));
}

TEST(ResponseFiles, EachFileIsParsedOnItsOwn) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("args.txt", "-autoboot -inifile");
  const Parsed p = Parse({"@args.txt", "x.ini"});
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.errors, Atoms{"flag \"-inifile\" requires 1 arguments\n"});
  EXPECT_TRUE(p.options.autoboot);
}

TEST(ResponseFiles, FilesThatNameThemselvesStopWithAnError) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("self.txt", "-autoboot @self.txt");
  WriteText("ping.txt", "@pong.txt");
  WriteText("pong.txt", "-verbose yes @ping.txt");
  for (const char* start : {"@self.txt", "@ping.txt"}) {
    const Parsed p = Parse({start});
    EXPECT_FALSE(p.ok) << start;
    ASSERT_EQ(p.errors.size(), 1u) << start;
    EXPECT_TRUE(p.errors[0].StartsWith("response files nested more than 16 deep")) << p.errors[0];
  }
}

TEST(ResponseFiles, NestingUpToTheBoundIsFine) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  for (int i = 1; i < zmMaxResponseFileDepth; ++i)
    WriteText(wxString::Format("f%d.txt", i).ToStdString(), wxString::Format("@f%d.txt", i + 1).ToStdString());
  WriteText(wxString::Format("f%d.txt", zmMaxResponseFileDepth).ToStdString(), "-autoboot");
  const Parsed p = Parse({"@f1.txt"});
  EXPECT_TRUE(p.ok);
  EXPECT_TRUE(p.options.autoboot);
}

// Files that each name the next ten times would be read 10^8 times at a
// depth of nine: the reads in all are bounded, not only the depth.
TEST(ResponseFiles, FilesThatFanOutStopAtTheBoundOfReadsInAll) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  for (int i = 1; i < 9; ++i) {
    std::string line;
    for (int n = 0; n < 10; ++n) line += wxString::Format("@f%d.txt ", i + 1).ToStdString();
    WriteText(wxString::Format("f%d.txt", i).ToStdString(), line + "\n");
  }
  WriteText("f9.txt", "-autoboot\n");
  const Parsed p = Parse({"@f1.txt"});
  EXPECT_FALSE(p.ok);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0], wxString::Format("more than %d response files read at:\n\"f9.txt\"\n"
                                          "(response files may name others, %d reads in all)\n",
                                          zmMaxResponseFileReads, zmMaxResponseFileReads));
}

TEST(ResponseFiles, ReadsAndArgumentsUpToTheirBoundsAreFine) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("one.txt", "-autoboot\n");
  std::string many;
  for (int i = 0; i < zmMaxResponseFileReads; ++i) many += "@one.txt\n";
  WriteText("reads.txt", many);
  // reads.txt is a read itself.
  EXPECT_FALSE(Parse({"@reads.txt"}).ok);
  WriteText("reads.txt", many.substr(std::string("@one.txt\n").size()));
  EXPECT_TRUE(Parse({"@reads.txt"}).ok);

  std::string words;
  for (int i = 0; i < zmMaxResponseFileArguments; ++i) words += "-autoboot ";
  WriteText("words.txt", words);
  EXPECT_TRUE(Parse({"@words.txt"}).ok);
  WriteText("more.txt", "-autoboot\n");
  const Parsed p = Parse({"@words.txt", "@more.txt"});
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.errors, Atoms{wxString::Format("more than %d arguments in response files at:\n\"more.txt\"\n",
                                              zmMaxResponseFileArguments)});
}

TEST(ResponseFiles, ReadingAppendsAndRejectsWhatIsNotAFile) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  WriteText("args.txt", "a b\nc");
  Atoms atoms = {"kept"};
  EXPECT_TRUE(zmReadResponseFile("args.txt", atoms));
  EXPECT_EQ(atoms, (Atoms{"kept", "a", "b", "c"}));
  fs::create_directory("dir.txt");
  EXPECT_FALSE(zmReadResponseFile("dir.txt", atoms));
  EXPECT_FALSE(zmReadResponseFile("missing.txt", atoms));
  EXPECT_FALSE(zmReadResponseFile("", atoms));
  WriteText("empty.txt", "");
  EXPECT_TRUE(zmReadResponseFile("empty.txt", atoms));
  EXPECT_EQ(atoms.size(), 4u);
}

// A file name that is not valid UTF-8 (a Latin-1 name, say) is taken as the
// bytes it is, on the command line and in a response file alike.
TEST(FileNames, NamesThatAreNotUtf8ReachTheFileAsTheirOwnBytes) {
  zmUseByteExactFileNames();
  ScratchDir dir;
  CurrentDir here(dir.Path());
  const std::string latin1 = "jeu\xe9.ssd";
  WriteText(latin1, "disc");
  WriteText("args.txt", "-mount1 " + latin1 + "\n-inioverride caf\xe9.ini\n");
  const wxString fromArgv = wxString::FromUTF8(zmArgumentAsUtf8(latin1.c_str()));
  EXPECT_FALSE(fromArgv.empty());
  EXPECT_EQ(zmArgumentAsUtf8("plain \xc3\xa9.ssd"), "plain \xc3\xa9.ssd");  // UTF-8 stays as it is

  const Parsed p = Parse({"-mount0", fromArgv, "@args.txt"});
  ASSERT_TRUE(p.ok);
  for (const wxString& name : {p.options.mounts[0], p.options.mounts[1]}) {
    EXPECT_EQ(std::string(name.fn_str()), latin1);
    EXPECT_TRUE(wxFileName::FileExists(name));
  }
  ASSERT_EQ(p.options.iniOverrides.size(), 1u);
  EXPECT_EQ(std::string(p.options.iniOverrides[0].fn_str()), "caf\xe9.ini");
  EXPECT_TRUE(p.warnings.empty());
}

TEST(SelectIni, TheCandidatesAreTheIniFilesOfTheCurrentDirectory) {
  ScratchDir dir;
  CurrentDir here(dir.Path());
  {
    LogCapture log;
    std::vector<wxFileName> none;
    EXPECT_FALSE(zmFindIniCandidates(none));
    EXPECT_EQ(log.Texts(wxLOG_Error), (Atoms{"No files matching \"*.ini\" for -selectini"}));
  }
  WriteText("games.ini", "");
  WriteText("notes.txt", "");
  std::vector<wxFileName> files;
  ASSERT_TRUE(zmFindIniCandidates(files));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(zmIniCandidateLabel(files[0]), "games");

  // The chosen file wins over -inifile.
  Parsed p = Parse({"-selectini", "-inifile", "x.ini"});
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.options.selectIni);
  zmChooseIniFile(p.options, files[0]);
  EXPECT_EQ(zmIniFileToUse(p.options), wxString(fs::current_path().string()) + "/games.ini");
}

}  // namespace
