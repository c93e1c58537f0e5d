// The three glyph sets of the SAA5050 teletext character generator (English
// character set) for codes 0x20-0x7F: alphanumerics, contiguous graphics and
// separated graphics. Each glyph is 10 rows of 6 pixels; in each row byte
// bit 5 is the leftmost pixel and bit 0 the rightmost.
#pragma once

#include <array>
#include <cstdint>

enum bbcTeletextSet : int {
  bbcTeletextAlpha = 0,
  bbcTeletextContiguous = 1,
  bbcTeletextSeparated = 2,
};

constexpr int bbcTeletextGlyphRows = 10;

using bbcTeletextGlyph = std::array<uint8_t, bbcTeletextGlyphRows>;
using bbcTeletextGlyphSets = std::array<std::array<bbcTeletextGlyph, 96>, 3>;

// bbcTeletextGlyphs[set][code - 0x20][row]
extern const bbcTeletextGlyphSets bbcTeletextGlyphs;
