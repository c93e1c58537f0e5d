// Keymaps: the BBC and host key name tables, the built-in UK keymap, the
// textual form of a binding and its storage in the INI file, the keyboard
// links and the selection of the current keymap by name.
#include "dialogs/zmKeymap.h"

#include <algorithm>

#include <wx/confbase.h>
#include <wx/log.h>

namespace {

struct BbcKeyName {
  const char* name;
  uint8_t code;
};

// Row order matters: lookups by code return the first row with that code.
constexpr BbcKeyName bbcKeyNames[] = {
    {"bbc_space", 0x62},      {"bbc_comma", 0x66},     {"bbc_minus", 0x17},      {"bbc_stop", 0x67},
    {"bbc_slash", 0x68},      {"bbc_0", 0x27},         {"bbc_1", 0x30},          {"bbc_2", 0x31},
    {"bbc_3", 0x11},          {"bbc_4", 0x12},         {"bbc_5", 0x13},          {"bbc_6", 0x34},
    {"bbc_7", 0x24},          {"bbc_8", 0x15},         {"bbc_9", 0x26},          {"bbc_colon", 0x48},
    {"bbc_semicolon", 0x57},  {"bbc_at", 0x47},        {"bbc_a", 0x41},          {"bbc_b", 0x64},
    {"bbc_c", 0x52},          {"bbc_d", 0x32},         {"bbc_e", 0x22},          {"bbc_f", 0x43},
    {"bbc_g", 0x53},          {"bbc_h", 0x54},         {"bbc_i", 0x25},          {"bbc_j", 0x45},
    {"bbc_k", 0x46},          {"bbc_l", 0x56},         {"bbc_m", 0x65},          {"bbc_n", 0x55},
    {"bbc_o", 0x36},          {"bbc_p", 0x37},         {"bbc_q", 0x10},          {"bbc_r", 0x33},
    {"bbc_s", 0x51},          {"bbc_t", 0x23},         {"bbc_u", 0x35},          {"bbc_v", 0x63},
    {"bbc_w", 0x21},          {"bbc_x", 0x42},         {"bbc_y", 0x44},          {"bbc_z", 0x61},
    {"bbc_lsqbracket", 0x38}, {"bbc_backslash", 0x78}, {"bbc_rsqbracket", 0x58}, {"bbc_tilde", 0x18},
    {"bbc_underline", 0x28},  {"bbc_escape", 0x70},    {"bbc_tab", 0x60},        {"bbc_capslock", 0x40},
    {"bbc_ctrl", 0x01},       {"bbc_shiftlock", 0x50}, {"bbc_shift", 0x00},      {"bbc_delete", 0x59},
    {"bbc_copy", 0x69},       {"bbc_return", 0x49},    {"bbc_up", 0x39},         {"bbc_down", 0x29},
    {"bbc_left", 0x19},       {"bbc_right", 0x79},     {"bbc_f0", 0x20},         {"bbc_f1", 0x71},
    {"bbc_f2", 0x72},         {"bbc_f3", 0x73},        {"bbc_f4", 0x14},         {"bbc_f5", 0x74},
    {"bbc_f6", 0x75},         {"bbc_f7", 0x16},        {"bbc_f8", 0x76},         {"bbc_f9", 0x77},
    {"bbc_break", 0x80},
};

struct HostKeyName {
  const char* name;
  int code;
};

// UK PC keyboard names; the spelling here is the one written back.
constexpr HostKeyName hostKeyNames[] = {
    {"PC_ESC", 0x01},        {"PC_F1", 0x3B},         {"PC_F2", 0x3C},          {"PC_F3", 0x3D},
    {"PC_F4", 0x3E},         {"PC_F5", 0x3F},         {"PC_F6", 0x40},          {"PC_F7", 0x41},
    {"PC_F8", 0x42},         {"PC_F9", 0x43},         {"PC_F10", 0x44},         {"PC_F11", 0x57},
    {"PC_F12", 0x58},        {"PC_PRTSCR", 0xB7},     {"PC_SCROLLLOCK", 0x46},  {"PC_PAUSE", 0xC5},
    {"PC_BACKQUOTE", 0x29},  {"PC_1", 0x02},          {"PC_2", 0x03},           {"PC_3", 0x04},
    {"PC_4", 0x05},          {"PC_5", 0x06},          {"PC_6", 0x07},           {"PC_7", 0x08},
    {"PC_8", 0x09},          {"PC_9", 0x0A},          {"PC_0", 0x0B},           {"PC_MINUS", 0x0C},
    {"PC_EQUALS", 0x0D},     {"PC_BACKSPACE", 0x0E},  {"PC_INSERT", 0xD2},      {"PC_HOME", 0xC7},
    {"PC_PGUP", 0xC9},       {"PC_TAB", 0x0F},        {"PC_Q", 0x10},           {"PC_W", 0x11},
    {"PC_E", 0x12},          {"PC_R", 0x13},          {"PC_T", 0x14},           {"PC_Y", 0x15},
    {"PC_U", 0x16},          {"PC_I", 0x17},          {"PC_O", 0x18},           {"PC_P", 0x19},
    {"PC_OPENBRACE", 0x1A},  {"PC_CLOSEBRACE", 0x1B}, {"PC_ENTER", 0x1C},       {"PC_DELETE", 0xD3},
    {"PC_END", 0xCF},        {"PC_PGDN", 0xD1},       {"PC_CAPSLOCK", 0x3A},    {"PC_A", 0x1E},
    {"PC_S", 0x1F},          {"PC_D", 0x20},          {"PC_F", 0x21},           {"PC_G", 0x22},
    {"PC_H", 0x23},          {"PC_J", 0x24},          {"PC_K", 0x25},           {"PC_L", 0x26},
    {"PC_SEMICOLON", 0x27},  {"PC_QUOTE", 0x28},      {"PC_HASH", 0x2B},        {"PC_LEFTSHIFT", 0x2A},
    {"PC_BACKSLASH", 0x56},  {"PC_Z", 0x2C},          {"PC_X", 0x2D},           {"PC_C", 0x2E},
    {"PC_V", 0x2F},          {"PC_B", 0x30},          {"PC_N", 0x31},           {"PC_M", 0x32},
    {"PC_COMMA", 0x33},      {"PC_STOP", 0x34},       {"PC_SLASH", 0x35},       {"PC_RIGHTSHIFT", 0x36},
    {"PC_LEFTCTRL", 0x1D},   {"PC_LEFT95", 0xDB},     {"PC_ALT", 0x38},         {"PC_SPACE", 0x39},
    {"PC_ALTGR", 0xB8},      {"PC_RIGHT95", 0xDC},    {"PC_MENU95", 0xDD},      {"PC_RIGHTCTRL", 0x9D},
    {"PC_UP", 0xC8},         {"PC_DOWN", 0xD0},       {"PC_LEFT", 0xCB},        {"PC_RIGHT", 0xCD},
    {"PC_NUMLOCK", 0x45},    {"PC_KP_SLASH", 0xB5},   {"PC_KP_STAR", 0x37},     {"PC_KP_MINUS", 0x4A},
    {"PC_KP_PLUS", 0x4E},    {"PC_KP_ENTER", 0x9C},   {"PC_KP_0", 0x52},        {"PC_KP_1", 0x4F},
    {"PC_KP_2", 0x50},       {"PC_KP_3", 0x51},       {"PC_KP_4", 0x4B},        {"PC_KP_5", 0x4C},
    {"PC_KP_6", 0x4D},       {"PC_KP_7", 0x47},       {"PC_KP_8", 0x48},        {"PC_KP_9", 0x49},
};

// The UK QWERTY keymap, one pair per named BBC key.
constexpr const char* defaultBindings[][2] = {
    {"bbc_0", "pc_0"}, {"bbc_1", "pc_1"}, {"bbc_2", "pc_2"}, {"bbc_3", "pc_3"}, {"bbc_4", "pc_4"},
    {"bbc_5", "pc_5"}, {"bbc_6", "pc_6"}, {"bbc_7", "pc_7"}, {"bbc_8", "pc_8"}, {"bbc_9", "pc_9"},
    {"bbc_a", "pc_a"}, {"bbc_b", "pc_b"}, {"bbc_c", "pc_c"}, {"bbc_d", "pc_d"}, {"bbc_e", "pc_e"},
    {"bbc_f", "pc_f"}, {"bbc_g", "pc_g"}, {"bbc_h", "pc_h"}, {"bbc_i", "pc_i"}, {"bbc_j", "pc_j"},
    {"bbc_k", "pc_k"}, {"bbc_l", "pc_l"}, {"bbc_m", "pc_m"}, {"bbc_n", "pc_n"}, {"bbc_o", "pc_o"},
    {"bbc_p", "pc_p"}, {"bbc_q", "pc_q"}, {"bbc_r", "pc_r"}, {"bbc_s", "pc_s"}, {"bbc_t", "pc_t"},
    {"bbc_u", "pc_u"}, {"bbc_v", "pc_v"}, {"bbc_w", "pc_w"}, {"bbc_x", "pc_x"}, {"bbc_y", "pc_y"},
    {"bbc_z", "pc_z"},
    {"bbc_at", "pc_hash"},
    {"bbc_backslash", "pc_backslash,pc_altgr"},
    {"bbc_break", "pc_f11"},
    {"bbc_capslock", "pc_capslock,pc_left95"},
    {"bbc_colon", "pc_quote"},
    {"bbc_comma", "pc_comma"},
    {"bbc_copy", "pc_insert"},
    {"bbc_ctrl", "pc_leftctrl,pc_rightctrl,pc_alt"},
    {"bbc_delete", "pc_backspace,pc_delete"},
    {"bbc_down", "pc_down"},
    {"bbc_escape", "pc_esc"},
    {"bbc_f0", "pc_f10,pc_kp_0"},
    {"bbc_f1", "pc_f1"}, {"bbc_f2", "pc_f2"}, {"bbc_f3", "pc_f3"}, {"bbc_f4", "pc_f4"}, {"bbc_f5", "pc_f5"},
    {"bbc_f6", "pc_f6"}, {"bbc_f7", "pc_f7"}, {"bbc_f8", "pc_f8"}, {"bbc_f9", "pc_f9"},
    {"bbc_left", "pc_left"},
    {"bbc_lsqbracket", "pc_openbrace"},
    {"bbc_minus", "pc_minus"},
    {"bbc_return", "pc_enter,pc_kp_enter"},
    {"bbc_right", "pc_right"},
    {"bbc_rsqbracket", "pc_closebrace"},
    {"bbc_semicolon", "pc_semicolon"},
    {"bbc_shift", "pc_rightshift,pc_leftshift"},
    {"bbc_shiftlock", "pc_numlock"},
    {"bbc_slash", "pc_slash"},
    {"bbc_space", "pc_space"},
    {"bbc_stop", "pc_stop"},
    {"bbc_tab", "pc_tab"},
    {"bbc_tilde", "pc_backquote"},
    {"bbc_underline", "pc_equals"},
    {"bbc_up", "pc_up"},
};

const wxString keyboardGroup = "/Keyboard";

}  // namespace

uint8_t GetBbcKeyCode(const wxString& name) {
  for (const BbcKeyName& row : bbcKeyNames)
    if (name.CmpNoCase(row.name) == 0) return row.code;
  return zmNoBbcKey;
}

wxString GetBbcKeyName(uint8_t code) {
  for (const BbcKeyName& row : bbcKeyNames)
    if (row.code == code) return row.name;
  return wxString();
}

int GetHostKeyCode(const wxString& name) {
  for (const HostKeyName& row : hostKeyNames)
    if (name.CmpNoCase(row.name) == 0) return row.code;
  return zmNoHostKey;
}

wxString GetHostKeyName(int code) {
  for (const HostKeyName& row : hostKeyNames)
    if (row.code == code) return row.name;
  return wxString();
}

bool SetKey(Keymap& keymap, const wxString& bbcKeyName, const wxString& hostKeyList) {
  const uint8_t code = GetBbcKeyCode(bbcKeyName);
  if (code == zmNoBbcKey) {
    wxLogWarning("Keymap %s: SetKey: Unknown BBC key \"%s\"\n", keymap.name, bbcKeyName);
    return false;
  }
  // Every item between commas is a name, the empty one included; a trailing
  // comma ends the list without starting another item.
  size_t start = 0;
  do {
    size_t end = hostKeyList.find(',', start);
    if (end == wxString::npos) end = hostKeyList.length();
    const wxString item = hostKeyList.substr(start, end - start);
    const int hostCode = GetHostKeyCode(item);
    if (hostCode == zmNoHostKey)
      wxLogWarning("Keymap %s: SetKey: Unknown host key \"%s\"\n", keymap.name, item);
    else
      keymap.keys[code].push_back(hostCode);
    start = end + 1;
  } while (start < hostKeyList.length());
  return true;
}

wxString GetHostKeyList(const Keymap& keymap, uint8_t bbcCode) {
  wxString list;
  for (int hostCode : keymap.keys[bbcCode]) {
    const wxString hostName = GetHostKeyName(hostCode);
    if (hostName.empty()) continue;
    if (!list.empty()) list += ",";
    list += hostName;
  }
  return list;
}

const Keymap& GetDefaultKeymap() {
  static const Keymap defaultKeymap = [] {
    Keymap keymap("default");
    for (const auto& binding : defaultBindings) SetKey(keymap, binding[0], binding[1]);
    return keymap;
  }();
  return defaultKeymap;
}

bool IsStorableKeymapName(const wxString& name) {
  // The INI format drops blanks at the ends of a group name when it reads it.
  if (name.empty() || wxIsspace(name[0]) || wxIsspace(name.Last())) return false;
  return name != "." && name != ".." && name.find('/') == wxString::npos;
}

void ReadKeymaps(wxConfigBase& config, std::vector<Keymap>& keymaps) {
  const wxString oldPath = config.GetPath();
  config.SetPath(keyboardGroup);
  // Collect the names first: reading a group moves the config's path, which
  // would end the enumeration.
  std::vector<wxString> groups;
  wxString group;
  long cookie = 0;
  for (bool more = config.GetFirstGroup(group, cookie); more; more = config.GetNextGroup(group, cookie))
    groups.push_back(group);

  for (const wxString& name : groups) {
    if (!IsStorableKeymapName(name)) {
      wxLogWarning("Ignoring keymap group \"%s\"\n", name);
      continue;
    }
    wxLogVerbose("Reading keymap %s...\n", name);
    Keymap keymap(name);
    config.SetPath(keyboardGroup + "/" + name);
    std::vector<wxString> entries;
    wxString entry;
    for (bool more = config.GetFirstEntry(entry, cookie); more; more = config.GetNextEntry(entry, cookie))
      entries.push_back(entry);
    for (const wxString& bbcKeyName : entries) {
      wxString hostKeyList;
      config.Read(bbcKeyName, &hostKeyList);
      SetKey(keymap, bbcKeyName, hostKeyList);
    }
    // A keymap without a single binding cannot be written back (the file
    // keeps no empty group), so it is not taken, and says so.
    const bool bindsAKey = std::any_of(keymap.keys.begin(), keymap.keys.end(),
                                       [](const std::vector<int>& hostKeys) { return !hostKeys.empty(); });
    if (!bindsAKey) {
      wxLogWarning("Ignoring keymap \"%s\": it binds no keys\n", name);
      continue;
    }
    keymaps.push_back(std::move(keymap));
  }
  config.SetPath(oldPath);
}

void WriteKeymaps(wxConfigBase& config, const std::vector<Keymap>& keymaps) {
  for (size_t i = 0; i < keymaps.size(); ++i) {
    const Keymap& keymap = keymaps[i];
    if (!IsStorableKeymapName(keymap.name)) {
      wxLogWarning("Keymap \"%s\" not saved: that name cannot be stored in the INI file\n", keymap.name);
      continue;
    }
    // Group names of the INI file ignore case: a second keymap whose name
    // differs only in case would be merged into the first one's group.
    bool clash = false;
    for (size_t j = 0; j < i && !clash; ++j) {
      if (keymaps[j].name.CmpNoCase(keymap.name) == 0) {
        wxLogWarning("Keymap \"%s\" not saved: its name differs only in case from \"%s\"\n", keymap.name,
                     keymaps[j].name);
        clash = true;
      }
    }
    if (clash) continue;
    for (int code = 0; code < 256; ++code) {
      const wxString bbcName = GetBbcKeyName(static_cast<uint8_t>(code));
      if (bbcName.empty()) continue;
      const wxString hostList = GetHostKeyList(keymap, static_cast<uint8_t>(code));
      if (hostList.empty()) continue;
      config.Write(keyboardGroup + "/" + keymap.name + "/" + bbcName, hostList);
    }
  }
}

void ParseKeyboardLinks(const wxString& text, std::array<bool, zmKeyboardLinkCount>& links) {
  if (text.length() != zmKeyboardLinkCount) {
    wxLogWarning("Bad keylinks settings; setting to defaults.\n");
    links.fill(false);
    return;
  }
  for (unsigned i = 0; i < zmKeyboardLinkCount; ++i) {
    const wxUniChar c = text[i];
    if (c == '0' || c == '1')
      links[i] = c == '1';
    else
      wxLogWarning("Bad character '%c' in keylinks.", c);
    wxLogVerbose("link %u (bit %u, 0x%X) is %s\n", i + 1, 7 - i, 1u << (7 - i), links[i] ? "set" : "clear");
  }
}

wxString FormatKeyboardLinks(const std::array<bool, zmKeyboardLinkCount>& links) {
  wxString text;
  for (bool on : links) text += on ? "1" : "0";
  return text;
}

const Keymap* SelectKeymap(const std::vector<Keymap>& keymaps, wxString& selectedName, const wxString& name) {
  for (const Keymap& keymap : keymaps) {
    if (keymap.name.CmpNoCase(name) == 0) {
      selectedName = keymap.name;
      return &keymap;
    }
  }
  if (keymaps.empty()) {
    wxLogWarning("SetKeymap: \"%s\": not found, and there are no keymaps\n", name);
    return nullptr;
  }
  const Keymap& first = keymaps.front();
  // An empty name is no choice at all (a first start has none): no word.
  if (!name.empty())
    wxLogWarning("SetKeymap: \"%s\": not found\nSetKeymap: \"%s\": picked instead\n", name, first.name);
  selectedName = first.name;
  return &first;
}
