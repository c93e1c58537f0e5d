// Keymaps: which host keys press which keys of the emulated BBC keyboard.
//
// A BBC key code is the key's place in the keyboard matrix (row * 16 +
// column); 0x80 is BREAK, which sits outside the matrix. A host key code
// indexes the 256-byte host key state: the PC scan code (set 1) with 0x80
// added for the extended keys. The model knows nothing of the machine: the
// input poll passes each mapped key's state to whatever sets the matrix.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <wx/string.h>

class wxConfigBase;

constexpr uint8_t zmNoBbcKey = 255;
constexpr int zmNoHostKey = -1;
constexpr int zmKeyboardLinkCount = 8;

struct Keymap {
  wxString name;
  // For each BBC key code, every host key that presses it, in binding order.
  std::array<std::vector<int>, 256> keys;

  Keymap() = default;
  explicit Keymap(const wxString& keymapName) : name(keymapName) {}
  bool operator==(const Keymap&) const = default;
};

// Name tables; names are matched without regard to case.
uint8_t GetBbcKeyCode(const wxString& name);  // zmNoBbcKey when unknown
wxString GetBbcKeyName(uint8_t code);         // empty when the code has no name
int GetHostKeyCode(const wxString& name);     // zmNoHostKey when unknown
wxString GetHostKeyName(int code);            // capitals, as written to the INI file

// Appends the host keys of a comma-separated list ("pc_backspace,pc_delete")
// to a BBC key. False, changing nothing, when the BBC key name is unknown;
// unknown host key names are dropped one by one with a warning.
bool SetKey(Keymap& keymap, const wxString& bbcKeyName, const wxString& hostKeyList);

// The textual host key list of one BBC key, as stored in the INI file.
wxString GetHostKeyList(const Keymap& keymap, uint8_t bbcCode);

// The built-in UK QWERTY keymap "default", built once on first use.
const Keymap& GetDefaultKeymap();

// Whether a keymap name can be a group of the INI file: not empty, no blank
// at either end, no path separator, not "." or "..".
bool IsStorableKeymapName(const wxString& name);

// Reads every subgroup of "/Keyboard" as a keymap and appends it to the list
// (the INI file's enumeration order); a group that binds no key is ignored
// with a warning. The config's path is left as it was.
void ReadKeymaps(wxConfigBase& config, std::vector<Keymap>& keymaps);
// Writes each keymap's non-empty bindings under "/Keyboard/<name>/".
void WriteKeymaps(wxConfigBase& config, const std::vector<Keymap>& keymaps);

// The keyboard links 1 to 8 as stored: eight characters, link 1 first.
void ParseKeyboardLinks(const wxString& text, std::array<bool, zmKeyboardLinkCount>& links);
wxString FormatKeyboardLinks(const std::array<bool, zmKeyboardLinkCount>& links);
// The BBC key that carries link n (1 to 8) at machine set-up.
constexpr uint8_t KeyboardLinkKeyCode(int link) { return static_cast<uint8_t>(link + 1); }

// Selects the keymap called `name` (any case) from the list, or the first one
// (with a warning unless `name` is empty); the selected name takes the chosen
// keymap's own spelling. Null only when the list is empty.
const Keymap* SelectKeymap(const std::vector<Keymap>& keymaps, wxString& selectedName,
                           const wxString& name);

// The input poll's mapping: for each BBC key code whose list is not empty, in
// ascending order, calls setKey(code, pressed) with pressed true when any of
// its host keys is down (non-zero) in the host key state. Codes with empty
// lists are not touched.
template <typename SetKeyFn>
void MapHostKeys(const Keymap& keymap, const uint8_t (&hostKeys)[256], SetKeyFn&& setKey) {
  for (int code = 0; code < 256; ++code) {
    const std::vector<int>& hostList = keymap.keys[code];
    if (hostList.empty()) continue;
    bool pressed = false;
    for (int hostCode : hostList) pressed |= hostKeys[hostCode & 0xFF] != 0;
    setKey(static_cast<uint8_t>(code), pressed);
  }
}
