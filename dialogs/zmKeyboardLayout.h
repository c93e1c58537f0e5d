// The picture of the BBC keyboard that the keymap dialog draws with buttons:
// six rows of keys, each key with its legends and its width in units of
// 16 pixels. Blank keys only take up room.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int zmKeyUnitPixels = 16;
constexpr int zmKeyHeightPixels = 32;
constexpr int zmKeyboardRowCount = 6;

struct zmKeyLayoutEntry {
  const char* bbcKeyName;  // null for a blank
  const char* mainLegend;  // null or empty when absent
  const char* shiftedLegend;
  int width = 2;           // in units

  bool IsBlank() const { return bbcKeyName == nullptr; }
};

using zmKeyboardRow = std::vector<zmKeyLayoutEntry>;

// The six rows, top to bottom, each left to right.
const std::array<zmKeyboardRow, zmKeyboardRowCount>& zmGetKeyboardLayout();

// The BBC key code of an entry: 0xFF for a blank.
uint8_t zmKeyLayoutCode(const zmKeyLayoutEntry& entry);

// A button's label (UTF-8): the shifted legend, a newline and the main
// legend, or only the one that is present. An ampersand stands doubled,
// which the toolkit shows as one.
std::string zmKeyButtonLabel(const zmKeyLayoutEntry& entry);
