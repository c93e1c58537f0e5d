// The mode 7 line renderer: the part of the SAA5050 character generator that
// turns one row of character codes into pixels for one scanline, with the
// teletext control codes, hold graphics, separated graphics and double height
// across two character rows.
//
// Where it knowingly differs from the chip: flash, conceal, boxing and the
// escape code have no effect; the held graphic is simply the previous cell's
// character; glyph edges are not rounded.
#include <algorithm>
#include <array>
#include <cstring>

#include "machine/bbcMemory.h"
#include "machine/bbcTeletextGlyphs.h"
#include "machine/bbcVideo.h"

namespace {

// Each of a glyph row's six pixels becomes two frame-buffer bytes; the masks
// pick the lit bytes of the twelve (0xFF lit, 0x00 dark).
struct RowMask {
  uint64_t left;   // bytes 0-7
  uint32_t right;  // bytes 8-11
};

constexpr std::array<RowMask, 64> BuildRowMasks() {
  std::array<RowMask, 64> masks{};
  for (int bits = 0; bits < 64; ++bits) {
    uint8_t bytes[12] = {};
    for (int px = 0; px < 6; ++px)
      if (bits & (0x20 >> px)) bytes[2 * px] = bytes[2 * px + 1] = 0xFF;
    uint64_t left = 0;
    uint32_t right = 0;
    for (int i = 0; i < 8; ++i) left |= uint64_t(bytes[i]) << (8 * i);
    for (int i = 0; i < 4; ++i) right |= uint32_t(bytes[8 + i]) << (8 * i);
    masks[bits] = {left, right};
  }
  return masks;
}
constexpr std::array<RowMask, 64> kRowMasks = BuildRowMasks();

constexpr uint64_t kRepeat8 = 0x0101010101010101ull;

// Draws one 12-byte cell: lit pixels in foreground, the rest in background.
inline void DrawCell(uint8_t* out, uint8_t rowBits, uint8_t fg, uint8_t bg) {
  const RowMask m = kRowMasks[rowBits & 0x3F];
  const uint64_t f = fg * kRepeat8, b = bg * kRepeat8;
  const uint64_t left = b ^ ((f ^ b) & m.left);
  const uint32_t right = uint32_t(b) ^ ((uint32_t(f) ^ uint32_t(b)) & m.right);
  std::memcpy(out, &left, 8);
  std::memcpy(out + 8, &right, 4);
}

}  // namespace

void bbcVideo::DrawTeletextLine(uint8_t* line, int room, uint16_t a) {
  // With interlaced video the odd scanlines belong to the other field.
  if (scanline & 1) return;
  const int glyphRow = scanline / Step();
  if (glyphRow >= bbcTeletextGlyphRows) {
    std::memset(line, 0, size_t(room));
    return;
  }

  const int cells = std::min<int>(regs[kCrtc + 1], room / 12);
  const uint8_t* mem = bbcScreenMemory;
  const uint8_t base = pixelBase;
  const bool lowerRow = doubleHeightRow >= 0 && doubleHeightRow == charRow - 1;

  uint8_t fg = 7, bg = 0, nextFg = 7, nextBg = 0;
  bool graphics = false, separated = false, doubleHeight = false, hold = false;
  uint8_t previous = 0;
  bool doubleHeightSeen = false, lowerHalf = false;

  for (int cell = 0; cell < cells; ++cell, line += 12) {
    if (a & 0x8000) a = uint16_t(a + 0xFC00);
    const uint8_t code = mem[a & 0x7FFF] & 0x7F;
    a = uint16_t(a + 1);

    uint8_t glyphCode = code;
    if (code < 0x20) {
      switch (code) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7:
          nextFg = code;
          graphics = false;
          break;
        case 12: doubleHeight = false; break;
        case 13:
          doubleHeight = true;
          doubleHeightSeen = true;
          break;
        case 17: case 18: case 19: case 20: case 21: case 22: case 23:
          nextFg = code - 16;
          graphics = true;
          break;
        case 25: separated = false; break;
        case 26: separated = true; break;
        case 28: nextBg = 0; break;
        case 29: nextBg = fg; break;
        case 30: hold = true; break;
        case 31: hold = false; break;
        default: break;  // flash, steady, boxes, conceal, escape
      }
      if (hold) {
        glyphCode = previous >= 0x20 ? previous : 0x20;
      } else {
        // A colour or background change shows in the control code's own cell.
        glyphCode = 0x20;
        fg = nextFg;
        bg = nextBg;
      }
    }
    previous = code;

    const int set = graphics ? (separated ? bbcTeletextSeparated : bbcTeletextContiguous) : bbcTeletextAlpha;
    int r = glyphRow;
    if (doubleHeight) {
      r = glyphRow / 2;
      if (lowerRow) {
        r += 5;
        lowerHalf = true;
      }
    }
    DrawCell(line, bbcTeletextGlyphs[set][glyphCode - 0x20][r], uint8_t(fg | base), uint8_t(bg | base));
    fg = nextFg;
    bg = nextBg;
  }

  if (doubleHeightSeen && !lowerHalf) doubleHeightRow = charRow;
}
