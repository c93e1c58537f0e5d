// The keymap model: name tables, bindings with their warnings, the built-in
// UK keymap, storage in the INI file, keyboard links, selection by name and
// the input poll's mapping.
#include "dialogs/zmKeymap.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "frontend/zmConfigFile.h"
#include "wxTestSupport.h"

namespace {

using vornTest::LogCapture;

TEST(KeyNames, LookupsByNameIgnoreCaseAndReportUnknownNames) {
  struct Case {
    const char* name;
    int bbc;
    int host;
  };
  const Case cases[] = {
      {"bbc_a", 0x41, -1},     {"BBC_A", 0x41, -1},       {"Bbc_Break", 0x80, -1}, {"bbc_shift", 0x00, -1},
      {"bbc_pound", 255, -1},  {"", 255, -1},             {" bbc_a", 255, -1},     {"pc_a", 255, 0x1E},
      {"PC_KP_ENTER", 255, 0x9C}, {"pc_rightctrl", 255, 0x9D}, {"pc_hash", 255, 0x2B}, {"pc_nokey", 255, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetBbcKeyCode(c.name), c.bbc) << c.name;
    EXPECT_EQ(GetHostKeyCode(c.name), c.host) << c.name;
  }
  EXPECT_EQ(GetBbcKeyName(0x41), "bbc_a");
  EXPECT_EQ(GetBbcKeyName(0x02), "");  // a keyboard link has no name
  EXPECT_EQ(GetHostKeyName(0x2B), "PC_HASH");
  EXPECT_EQ(GetHostKeyName(0x00), "");
  EXPECT_EQ(GetHostKeyName(-1), "");
}

TEST(KeyNames, EveryNamedCodeHasOneNameThatLeadsBackToIt) {
  int bbcNames = 0;
  int hostNames = 0;
  for (int code = 0; code < 256; ++code) {
    const wxString bbcName = GetBbcKeyName(static_cast<uint8_t>(code));
    if (!bbcName.empty()) {
      ++bbcNames;
      EXPECT_EQ(GetBbcKeyCode(bbcName), code) << bbcName;
      EXPECT_EQ(bbcName, bbcName.Lower());
    }
    const wxString hostName = GetHostKeyName(code);
    if (!hostName.empty()) {
      ++hostNames;
      EXPECT_EQ(GetHostKeyCode(hostName), code) << hostName;
      EXPECT_EQ(hostName, hostName.Upper());
    }
  }
  EXPECT_EQ(bbcNames, 73);
  EXPECT_EQ(hostNames, 104);
}

TEST(SetKey, BindsListsAndWarnsAboutEachUnknownName) {
  struct Case {
    const char* list;
    std::vector<int> bound;
    std::vector<const char*> unknown;  // the host names warned about
  };
  const Case cases[] = {
      {"pc_enter,PC_KP_ENTER", {0x1C, 0x9C}, {}},
      {"", {}, {""}},
      {"pc_a,", {0x1E}, {}},
      {"pc_a,,pc_b", {0x1E, 0x30}, {""}},
      {",pc_a", {0x1E}, {""}},
      {" pc_a", {}, {" pc_a"}},
      {"pc_a,pc_nokey,pc_b", {0x1E, 0x30}, {"pc_nokey"}},
      {"pc_b,pc_a", {0x30, 0x1E}, {}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Keymap keymap("t");
    EXPECT_TRUE(SetKey(keymap, "bbc_return", c.list)) << c.list;
    EXPECT_EQ(keymap.keys[0x49], c.bound) << c.list;
    std::vector<wxString> expected;
    for (const char* name : c.unknown)
      expected.push_back(wxString::Format("Keymap t: SetKey: Unknown host key \"%s\"\n", name));
    EXPECT_EQ(log.Texts(wxLOG_Warning), expected) << c.list;
    for (int code = 0; code < 256; ++code) {
      if (code != 0x49) {
        EXPECT_TRUE(keymap.keys[code].empty());
      }
    }
  }
}

TEST(SetKey, UnknownBbcKeyRejectsTheWholeBinding) {
  LogCapture log;
  Keymap keymap("games");
  EXPECT_FALSE(SetKey(keymap, "bbc_pound", "pc_a"));
  EXPECT_EQ(keymap, Keymap("games"));
  EXPECT_EQ(log.Count(wxLOG_Warning, "Keymap games: SetKey: Unknown BBC key \"bbc_pound\"\n"), 1);
}

TEST(SetKey, BindingTwiceAccumulates) {
  Keymap keymap;
  SetKey(keymap, "bbc_a", "pc_a");
  SetKey(keymap, "BBC_A", "pc_a");
  EXPECT_EQ(keymap.keys[0x41], (std::vector<int>{0x1E, 0x1E}));
}

// The default keymap, written out here from the key tables by hand.
TEST(DefaultKeymap, HoldsTheUkBindingsAndNothingElse) {
  std::map<int, std::vector<int>> expected = {
      {0x47, {0x2B}},              // @ : #
      {0x78, {0x56, 0xB8}},        // \ : \ and AltGr
      {0x80, {0x57}},              // BREAK : F11
      {0x40, {0x3A, 0xDB}},        // CAPS LOCK : Caps Lock and left Windows
      {0x48, {0x28}},              // : : '
      {0x66, {0x33}},              // ,
      {0x69, {0xD2}},              // COPY : Insert
      {0x01, {0x1D, 0x9D, 0x38}},  // CTRL : both Ctrl keys and left Alt
      {0x59, {0x0E, 0xD3}},        // DELETE : Backspace and Delete
      {0x29, {0xD0}},              // down
      {0x70, {0x01}},              // ESCAPE
      {0x20, {0x44, 0x52}},        // f0 : F10 and keypad 0
      {0x19, {0xCB}},              // left
      {0x38, {0x1A}},              // [
      {0x17, {0x0C}},              // -
      {0x49, {0x1C, 0x9C}},        // RETURN : Enter and keypad Enter
      {0x79, {0xCD}},              // right
      {0x58, {0x1B}},              // ]
      {0x57, {0x27}},              // ;
      {0x00, {0x36, 0x2A}},        // SHIFT : right then left Shift
      {0x50, {0x45}},              // SHIFT LOCK : Num Lock
      {0x68, {0x35}},              // /
      {0x62, {0x39}},              // space
      {0x67, {0x34}},              // .
      {0x60, {0x0F}},              // TAB
      {0x18, {0x29}},              // ^ : `
      {0x28, {0x0D}},              // _ : =
      {0x39, {0xC8}},              // up
  };
  const int bbcDigits[10] = {0x27, 0x30, 0x31, 0x11, 0x12, 0x13, 0x34, 0x24, 0x15, 0x26};
  const int pcDigits[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
  for (int d = 0; d < 10; ++d) expected[bbcDigits[d]] = {pcDigits[d]};
  const int bbcLetters[26] = {0x41, 0x64, 0x52, 0x32, 0x22, 0x43, 0x53, 0x54, 0x25, 0x45, 0x46, 0x56, 0x65,
                              0x55, 0x36, 0x37, 0x10, 0x33, 0x51, 0x23, 0x35, 0x63, 0x21, 0x42, 0x44, 0x61};
  const int pcLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                             0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int l = 0; l < 26; ++l) expected[bbcLetters[l]] = {pcLetters[l]};
  const int bbcF[10] = {0x20, 0x71, 0x72, 0x73, 0x14, 0x74, 0x75, 0x16, 0x76, 0x77};
  for (int f = 1; f <= 9; ++f) expected[bbcF[f]] = {0x3B + f - 1};
  ASSERT_EQ(expected.size(), 73u);

  LogCapture log;
  const Keymap& keymap = GetDefaultKeymap();
  EXPECT_EQ(keymap.name, "default");
  for (int code = 0; code < 256; ++code) {
    const auto it = expected.find(code);
    EXPECT_EQ(keymap.keys[code], it == expected.end() ? std::vector<int>{} : it->second)
        << "BBC key 0x" << std::hex << code;
  }
  EXPECT_EQ(&GetDefaultKeymap(), &keymap);
  EXPECT_EQ(log.CountLevel(wxLOG_Warning), 0);
}

// A config object in memory, as the INI file object holds one.
std::unique_ptr<wxFileConfig> MemoryConfig(const std::string& text) {
  wxStringInputStream in(wxString::FromUTF8(text));
  return std::make_unique<wxFileConfig>(in);
}

TEST(KeymapStorage, DefaultKeymapWritesCapitalListsAndSkipsEmptyKeys) {
  auto config = MemoryConfig("");
  WriteKeymaps(*config, {GetDefaultKeymap()});
  wxString value;
  EXPECT_TRUE(config->Read("/Keyboard/default/bbc_ctrl", &value));
  EXPECT_EQ(value, "PC_LEFTCTRL,PC_RIGHTCTRL,PC_ALT");
  EXPECT_TRUE(config->Read("/Keyboard/default/bbc_shift", &value));
  EXPECT_EQ(value, "PC_RIGHTSHIFT,PC_LEFTSHIFT");
  config->SetPath("/Keyboard/default");
  EXPECT_EQ(config->GetNumberOfEntries(), 73u);
}

TEST(KeymapStorage, SeveralKeymapsSurviveSaveAndReload) {
  vornTest::ScratchDir dir;
  Keymap games("Games");
  SetKey(games, "bbc_z", "pc_z,pc_left");
  SetKey(games, "bbc_x", "pc_x,pc_right");
  SetKey(games, "bbc_return", "pc_space,pc_space");
  Keymap spaced("my map");
  SetKey(spaced, "bbc_escape", "pc_f1");
  Keymap unnamed("no names");
  unnamed.keys[0x41] = {0x00};  // a host code without a name is not written
  unnamed.keys[0x02] = {0x1E};  // nor is a BBC code without a name
  SetKey(unnamed, "bbc_b", "pc_b");
  const std::vector<Keymap> saved = {spaced, GetDefaultKeymap(), games, unnamed};

  {
    auto file = zmOpenConfigFile(dir / "keys.ini");
    WriteKeymaps(file->Config(), saved);
    ASSERT_TRUE(file->Close());
  }
  LogCapture log(true);
  std::vector<Keymap> loaded;
  auto file = zmOpenConfigFile(dir / "keys.ini");
  ReadKeymaps(file->Config(), loaded);

  // The INI file lists groups in its own (alphabetical) order.
  ASSERT_EQ(loaded.size(), 4u);
  EXPECT_EQ(loaded[0], GetDefaultKeymap());
  EXPECT_EQ(loaded[1], games);
  EXPECT_EQ(loaded[2], spaced);
  Keymap unnamedAsStored("no names");
  SetKey(unnamedAsStored, "bbc_b", "pc_b");
  EXPECT_EQ(loaded[3], unnamedAsStored);
  EXPECT_EQ(log.Count(wxLOG_Info, "Reading keymap Games...\n"), 1);
  EXPECT_EQ(log.CountLevel(wxLOG_Warning), 0);
  EXPECT_EQ(file->Config().GetPath(), "");
}

TEST(KeymapStorage, NamesTheFileCannotHoldAreNotSavedAndSaySo) {
  struct Case {
    const char* name;
    const char* warning;
  };
  const Case cases[] = {
      {"", "Keymap \"\" not saved: that name cannot be stored in the INI file\n"},
      {"a/b", "Keymap \"a/b\" not saved: that name cannot be stored in the INI file\n"},
      {"..", "Keymap \"..\" not saved: that name cannot be stored in the INI file\n"},
      {" lead", "Keymap \" lead\" not saved: that name cannot be stored in the INI file\n"},
      {"DEFAULT", "Keymap \"DEFAULT\" not saved: its name differs only in case from \"default\"\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Keymap odd(c.name);
    SetKey(odd, "bbc_a", "pc_f5");
    auto config = MemoryConfig("");
    WriteKeymaps(*config, {GetDefaultKeymap(), odd});
    EXPECT_EQ(log.Texts(wxLOG_Warning), std::vector<wxString>{c.warning}) << c.name;
    std::vector<Keymap> loaded;
    ReadKeymaps(*config, loaded);
    ASSERT_EQ(loaded.size(), 1u) << c.name;
    EXPECT_EQ(loaded[0], GetDefaultKeymap()) << c.name;
    wxString root;
    EXPECT_FALSE(config->Read("/bbc_a", &root)) << c.name;
  }
}

TEST(KeymapStorage, UnknownNamesInTheFileDropOnlyThemselves) {
  LogCapture log;
  auto config = MemoryConfig(
      "[Keyboard]\nKeylinks=00000000\n[Keyboard/mine]\nbbc_a=PC_A,PC_NOPE\nbbc_pound=PC_B\nbbc_b=PC_B\n");
  std::vector<Keymap> loaded;
  ReadKeymaps(*config, loaded);
  ASSERT_EQ(loaded.size(), 1u);
  Keymap expected("mine");
  expected.keys[0x41] = {0x1E};
  expected.keys[0x64] = {0x30};
  EXPECT_EQ(loaded[0], expected);
  EXPECT_EQ(log.Texts(wxLOG_Warning),
            (std::vector<wxString>{"Keymap mine: SetKey: Unknown host key \"PC_NOPE\"\n",
                                   "Keymap mine: SetKey: Unknown BBC key \"bbc_pound\"\n"}));
}

// Found by fuzzing: a keymap group that binds nothing would vanish when the
// file is written, so the next start would read a different keymap list.
TEST(KeymapStorage, AGroupThatBindsNoKeyIsIgnoredWithAWarning) {
  LogCapture log;
  auto config = MemoryConfig("[Keyboard/empty]\n[Keyboard/odd]\nbbc_a=PC_NOPE\n[Keyboard/mine]\nbbc_a=PC_A\n");
  std::vector<Keymap> loaded;
  ReadKeymaps(*config, loaded);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].name, "mine");
  EXPECT_EQ(log.Count(wxLOG_Warning, "Ignoring keymap \"empty\": it binds no keys\n"), 1);
  EXPECT_EQ(log.Count(wxLOG_Warning, "Ignoring keymap \"odd\": it binds no keys\n"), 1);
}

TEST(KeyboardLinks, ParseSetsKeepsOrResetsLinks) {
  using Links = std::array<bool, zmKeyboardLinkCount>;
  const Links allOn = {true, true, true, true, true, true, true, true};
  const Links allOff{};
  struct Case {
    const char* text;
    Links before;
    Links after;
    std::vector<const char*> warnings;
  };
  const Case cases[] = {
      {"10000001", allOff, {true, false, false, false, false, false, false, true}, {}},
      {"00000000", allOn, allOff, {}},
      {"1234", allOn, allOff, {"Bad keylinks settings; setting to defaults.\n"}},
      {"0000000", allOn, allOff, {"Bad keylinks settings; setting to defaults.\n"}},
      {"", allOn, allOff, {"Bad keylinks settings; setting to defaults.\n"}},
      {"00x00000", allOn, {false, false, true, false, false, false, false, false}, {"Bad character 'x' in keylinks."}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Links links = c.before;
    ParseKeyboardLinks(c.text, links);
    EXPECT_EQ(links, c.after) << c.text;
    std::vector<wxString> expected(c.warnings.begin(), c.warnings.end());
    EXPECT_EQ(log.Texts(wxLOG_Warning), expected) << c.text;
  }
  EXPECT_EQ(FormatKeyboardLinks({true, false, false, false, false, false, false, true}), "10000001");
  EXPECT_EQ(KeyboardLinkKeyCode(1), 0x02);
  EXPECT_EQ(KeyboardLinkKeyCode(8), 0x09);
}

TEST(KeyboardLinks, EachLinkIsLoggedVerbosely) {
  LogCapture log(true);
  std::array<bool, zmKeyboardLinkCount> links{};
  ParseKeyboardLinks("10000001", links);
  const std::vector<wxString> verbose = log.Texts(wxLOG_Info);
  ASSERT_EQ(verbose.size(), 8u);
  EXPECT_EQ(verbose[0], "link 1 (bit 7, 0x80) is set\n");
  EXPECT_EQ(verbose[1], "link 2 (bit 6, 0x40) is clear\n");
  EXPECT_EQ(verbose[7], "link 8 (bit 0, 0x1) is set\n");
}

TEST(SelectKeymap, FindsAnyCaseOrFallsBackToTheFirst) {
  const std::vector<Keymap> keymaps = {Keymap("default"), Keymap("Games")};
  struct Case {
    const char* name;
    int index;
    const char* selected;
    const char* warning;
  };
  const Case cases[] = {
      {"DEFAULT", 0, "default", nullptr},
      {"games", 1, "Games", nullptr},
      {"Games", 1, "Games", nullptr},
      {"nothing", 0, "default", "SetKeymap: \"nothing\": not found\nSetKeymap: \"default\": picked instead\n"},
      // No name is no choice (a first start has none): the first, quietly.
      {"", 0, "default", nullptr},
  };
  for (const Case& c : cases) {
    LogCapture log;
    wxString selected = "before";
    EXPECT_EQ(SelectKeymap(keymaps, selected, c.name), &keymaps[c.index]) << c.name;
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(log.Texts(wxLOG_Warning),
              c.warning ? std::vector<wxString>{c.warning} : std::vector<wxString>{}) << c.name;
  }
  // The selected name may be the very string that is passed.
  wxString selected = "GAMES";
  EXPECT_EQ(SelectKeymap(keymaps, selected, selected), &keymaps[1]);
  EXPECT_EQ(selected, "Games");
}

TEST(SelectKeymap, AnEmptyListSelectsNothing) {
  LogCapture log;
  wxString selected = "default";
  EXPECT_EQ(SelectKeymap({}, selected, "default"), nullptr);
  EXPECT_EQ(selected, "default");
  EXPECT_EQ(log.CountLevel(wxLOG_Warning), 1);
}

TEST(MapHostKeys, SetsEveryMappedKeyAndLeavesTheOthers) {
  uint8_t hostKeys[256] = {};
  hostKeys[0x1E] = 1;     // A
  hostKeys[0x9D] = 0x80;  // right Ctrl: any non-zero byte is down
  hostKeys[0x58] = 1;     // F12 stands in no list
  std::vector<std::pair<int, bool>> calls;
  MapHostKeys(GetDefaultKeymap(), hostKeys, [&](uint8_t code, bool pressed) { calls.emplace_back(code, pressed); });

  ASSERT_EQ(calls.size(), 73u);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_LT(calls[i - 1].first, calls[i].first);
  for (const auto& [code, pressed] : calls) {
    EXPECT_FALSE(GetDefaultKeymap().keys[code].empty());
    EXPECT_EQ(pressed, code == 0x41 || code == 0x01) << "BBC key 0x" << std::hex << code;
  }
}

TEST(MapHostKeys, OneHostKeyCanPressSeveralBbcKeys) {
  Keymap keymap("both");
  SetKey(keymap, "bbc_shift", "pc_space");
  SetKey(keymap, "bbc_space", "pc_space,pc_enter");
  uint8_t hostKeys[256] = {};
  hostKeys[0x39] = 1;
  std::map<int, bool> state;
  MapHostKeys(keymap, hostKeys, [&](uint8_t code, bool pressed) { state[code] = pressed; });
  EXPECT_EQ(state, (std::map<int, bool>{{0x00, true}, {0x62, true}}));

  hostKeys[0x39] = 0;
  MapHostKeys(keymap, hostKeys, [&](uint8_t code, bool pressed) { state[code] = pressed; });
  EXPECT_EQ(state, (std::map<int, bool>{{0x00, false}, {0x62, false}}));
}

}  // namespace
