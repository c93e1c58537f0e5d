// The picture of the BBC keyboard that the keymap dialog draws with buttons.
#include "dialogs/zmKeyboardLayout.h"

#include "dialogs/zmKeymap.h"

namespace {

zmKeyLayoutEntry Blank(int width) { return {nullptr, nullptr, nullptr, width}; }
zmKeyLayoutEntry Key(const char* name, const char* main, const char* shifted = nullptr, int width = 2) {
  return {name, main, shifted, width};
}

std::array<zmKeyboardRow, zmKeyboardRowCount> BuildLayout() {
  return {{
      {Blank(5), Key("bbc_f0", "f0"), Key("bbc_f1", "f1"), Key("bbc_f2", "f2"), Key("bbc_f3", "f3"),
       Key("bbc_f4", "f4"), Key("bbc_f5", "f5"), Key("bbc_f6", "f6"), Key("bbc_f7", "f7"), Key("bbc_f8", "f8"),
       Key("bbc_f9", "f9"), Key("bbc_break", "BRK")},
      {Key("bbc_escape", "ESC"), Key("bbc_1", "1", "!"), Key("bbc_2", "2", "\""), Key("bbc_3", "3", "#"),
       Key("bbc_4", "4", "$"), Key("bbc_5", "5", "%"), Key("bbc_6", "6", "&&"), Key("bbc_7", "7", "'"),
       Key("bbc_8", "8", "("), Key("bbc_9", "9", ")"), Key("bbc_0", "0", ""), Key("bbc_minus", "-", "="),
       Key("bbc_tilde", "^", "~"), Key("bbc_backslash", "\\", "|"), Key("bbc_left", "Lf"), Key("bbc_right", "Rt")},
      {Key("bbc_tab", "TAB", nullptr, 3), Key("bbc_q", "Q"), Key("bbc_w", "W"), Key("bbc_e", "E"),
       Key("bbc_r", "R"), Key("bbc_t", "T"), Key("bbc_y", "Y"), Key("bbc_u", "U"), Key("bbc_i", "I"),
       Key("bbc_o", "O"), Key("bbc_p", "P"), Key("bbc_at", "@"), Key("bbc_lsqbracket", "[", "{"),
       Key("bbc_underline", "_", "\xC2\xA3"), Key("bbc_up", "Up"), Key("bbc_down", "Dn")},
      {Key("bbc_capslock", "LK", "CAP"), Key("bbc_ctrl", "CTL"), Key("bbc_a", "A"), Key("bbc_s", "S"),
       Key("bbc_d", "D"), Key("bbc_f", "F"), Key("bbc_g", "G"), Key("bbc_h", "H"), Key("bbc_j", "J"),
       Key("bbc_k", "K"), Key("bbc_l", "L"), Key("bbc_semicolon", ";", "+"), Key("bbc_colon", ":", "*"),
       Key("bbc_rsqbracket", "]", "}"), Key("bbc_return", "RETURN", nullptr, 4)},
      {Key("bbc_shiftlock", "LK", "SHF"), Key("bbc_shift", "SHIFT", nullptr, 3), Key("bbc_z", "Z"),
       Key("bbc_x", "X"), Key("bbc_c", "C"), Key("bbc_v", "V"), Key("bbc_b", "B"), Key("bbc_n", "N"),
       Key("bbc_m", "M"), Key("bbc_comma", ",", "<"), Key("bbc_stop", ".", ">"), Key("bbc_slash", "/", "?"),
       Key("bbc_shift", "SHIFT", nullptr, 3), Key("bbc_delete", "DEL"), Key("bbc_copy", "CPY")},
      {Blank(8), Key("bbc_space", "", nullptr, 16)},
  }};
}

bool Present(const char* legend) { return legend && *legend; }

}  // namespace

const std::array<zmKeyboardRow, zmKeyboardRowCount>& zmGetKeyboardLayout() {
  static const std::array<zmKeyboardRow, zmKeyboardRowCount> layout = BuildLayout();
  return layout;
}

uint8_t zmKeyLayoutCode(const zmKeyLayoutEntry& entry) {
  return entry.IsBlank() ? uint8_t(0xFF) : GetBbcKeyCode(entry.bbcKeyName);
}

std::string zmKeyButtonLabel(const zmKeyLayoutEntry& entry) {
  if (Present(entry.shiftedLegend) && Present(entry.mainLegend))
    return std::string(entry.shiftedLegend) + "\n" + entry.mainLegend;
  if (Present(entry.shiftedLegend)) return entry.shiftedLegend;
  if (Present(entry.mainLegend)) return entry.mainLegend;
  return {};
}
