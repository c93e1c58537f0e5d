// The 6845 CRTC, the video ULA, the register write log and the scanline
// renderer. See bbcVideo.h for the model and where it differs from the chips.
#include "machine/bbcVideo.h"

#include <algorithm>
#include <cstring>

#include "machine/bbcMemory.h"
#include "machine/bbcState.h"
#include "machine/bbcSysVia.h"

namespace {

using V = bbcVideo;

// Per CRTC register: bits kept on a write, and whether the CPU may write or
// read it back. R16/R17 are the light-pen latch: read only.
struct CrtcAccess {
  uint8_t mask;
  bool writable;
  bool readable;
};
constexpr CrtcAccess kCrtcAccess[18] = {
    {0xFF, true, false}, {0xFF, true, false}, {0xFF, true, false}, {0xFF, true, false},
    {0x7F, true, false}, {0x1F, true, false}, {0x7F, true, false}, {0x7F, true, false},
    {0xFF, true, false}, {0x1F, true, false}, {0x7F, true, false}, {0x1F, true, false},
    {0x3F, true, true},  {0xFF, true, true},  {0x3F, true, true},  {0xFF, true, true},
    {0x3F, false, true}, {0xFF, false, true},
};

constexpr uint8_t kResetCrtc[18] = {127, 80, 98, 0x28, 38, 0, 32, 34, 1, 7, 0x67, 8, 6, 0, 0, 0, 0, 0};

// ULA control bits.
constexpr uint8_t kUlaFlash = 0x01;
constexpr uint8_t kUlaTeletext = 0x02;
constexpr uint8_t kUlaFastClock = 0x10;

// The frame buffer's x of character 0 at R2 = 0 is this many 2 MHz cycles
// before the horizontal sync (the OS's modes 0-6 then start at x = 0).
constexpr int kSyncToPicture = 98;
constexpr int kPixelsPerCycle = 8;

// A character cut by the frame's left or right edge is drawn here first.
uint8_t edgeCell[16];

// Pixel lookup tables.
uint8_t split4[256];   // b7 b5 b3 b1 | b6 b4 b2 b0
uint8_t split2[256];   // b7 b6 b3 b2 b5 b4 b1 b0
uint8_t colourTable[16];
// One-bit pixels: a byte's lit frame-buffer bytes (0xFF) among 8, or a
// nibble's among 8 with every pixel doubled.
uint64_t fastOneBitMask[256];
uint64_t slowOneBitMask[16];
bool colourDirty = true;

inline uint8_t Crtc(int r) { return V::regs[V::kCrtc + r]; }

void BuildSplitTables() {
  for (unsigned b = 0; b < 256; ++b) {
    auto bit = [b](int n) { return (b >> n) & 1u; };
    split4[b] = uint8_t(bit(7) << 7 | bit(5) << 6 | bit(3) << 5 | bit(1) << 4 |
                        bit(6) << 3 | bit(4) << 2 | bit(2) << 1 | bit(0));
    split2[b] = uint8_t(bit(7) << 7 | bit(6) << 6 | bit(3) << 5 | bit(2) << 4 |
                        bit(5) << 3 | bit(4) << 2 | bit(1) << 1 | bit(0));
  }
}

// The flash bit of the ULA shows every palette entry with bit 3 set in its
// complementary colour.
inline uint8_t Colour(int i) {
  const uint8_t entry = V::regs[V::kPalette + i];
  const bool flash = (V::regs[V::kUlaControl] & kUlaFlash) && (entry & 8);
  return uint8_t((flash ? (entry ^ 0x0F) & 7 : entry & 7) | V::pixelBase);
}

void RebuildColours() {
  for (int i = 0; i < 16; ++i) colourTable[i] = Colour(i);
  colourDirty = false;
}

void BuildOneBitMasks() {
  for (int b = 0; b < 256; ++b) {
    fastOneBitMask[b] = 0;
    for (int k = 0; k < 8; ++k)
      if ((b >> (7 - k)) & 1) fastOneBitMask[b] |= 0xFFull << (8 * k);
  }
  for (int n = 0; n < 16; ++n) {
    slowOneBitMask[n] = 0;
    for (int k = 0; k < 4; ++k)
      if ((n >> (3 - k)) & 1) slowOneBitMask[n] |= 0xFFFFull << (16 * k);
  }
}

// 2 MHz cycles per 6845 character: the ULA's clock select.
inline int CyclesPerChar() { return (V::regs[V::kUlaControl] & kUlaFastClock) ? 1 : 2; }

int32_t LineLength() { return (int32_t(Crtc(0)) + 1) * CyclesPerChar(); }

inline bool InterlaceVideo() { return (Crtc(8) & 3) == 3; }

// Screen fetch: addresses that reach &8000 wrap back by the screen size; the
// screen itself is 32 KB.
inline uint16_t Wrapped(uint16_t a, uint16_t wrap) { return uint16_t(a - (wrap & (0u - (a >> 15)))); }

// The byte address of a bitmap character: MA x 8 plus the raster (MA13 is
// not an address line).
inline uint16_t BitmapAddress(uint16_t ma) { return uint16_t(ma << 3 | (V::scanline & 7)); }

// Eight frame-buffer bytes of four colours, each twice.
inline uint64_t Pairs(int c0, int c1, int c2, int c3) {
  return uint64_t(colourTable[c0]) * 0x0101u | uint64_t(colourTable[c1]) * 0x0101u << 16 |
         uint64_t(colourTable[c2]) * 0x0101u << 32 | uint64_t(colourTable[c3]) * 0x0101u << 48;
}

// One loop per pixel format: `Pixels` turns a screen byte into `Bytes`
// frame-buffer bytes.
template <int Bytes, typename Pixels>
inline void DrawBytes(uint8_t* out, int chars, uint16_t a, Pixels pixels) {
  const uint8_t* mem = bbcScreenMemory;
  const uint16_t wrap = V::wrapSize;
  for (int c = 0; c < chars; ++c, out += Bytes) {
    a = Wrapped(a, wrap);
    pixels(out, mem[a & 0x7FFF]);
    a = uint16_t(a + 8);
  }
}

// `chars` bitmap characters from screen address a into out. Rasters 8-15 of
// a row (RA3 set) are blank on this board.
void DrawBitmapChars(uint8_t* out, int chars, uint16_t a) {
  const uint8_t ula = V::regs[V::kUlaControl];
  const int format = (ula >> 2) & 3;
  const bool fast = ula & kUlaFastClock;
  if ((V::scanline & 8) || format == (fast ? 0 : 3)) {
    // Blank rasters, or no whole pixels per byte: black.
    std::memset(out, V::pixelBase, size_t(chars) * (fast ? 8 : 16));
    return;
  }
  if (colourDirty) RebuildColours();

  if (ula & kUlaFastClock) {
    switch (format) {
      case 3: {
        const uint64_t off = colourTable[0] * 0x0101010101010101ull;
        const uint64_t change = off ^ colourTable[8] * 0x0101010101010101ull;
        DrawBytes<8>(out, chars, a, [off, change](uint8_t* o, uint8_t b) {
          const uint64_t v = off ^ (change & fastOneBitMask[b]);
          std::memcpy(o, &v, 8);
        });
        break;
      }
      case 2:
        DrawBytes<8>(out, chars, a, [](uint8_t* o, uint8_t b) {
          const uint8_t s = split2[b];
          const uint64_t v = Pairs((s >> 4) & 0x0A, (s >> 3) & 0x0A, s & 0x0A, (s & 5) * 2);
          std::memcpy(o, &v, 8);
        });
        break;
      case 1:
        DrawBytes<8>(out, chars, a, [](uint8_t* o, uint8_t b) {
          const uint8_t s = split4[b];
          const uint64_t v = uint64_t(colourTable[s >> 4]) * 0x01010101u |
                             uint64_t(colourTable[s & 0x0F]) * 0x01010101u << 32;
          std::memcpy(o, &v, 8);
        });
        break;
      default:
        break;
    }
    return;
  }

  switch (format) {
    case 2: {
      const uint64_t off = colourTable[0] * 0x0101010101010101ull;
      const uint64_t change = off ^ colourTable[8] * 0x0101010101010101ull;
      DrawBytes<16>(out, chars, a, [off, change](uint8_t* o, uint8_t b) {
        const uint64_t left = off ^ (change & slowOneBitMask[b >> 4]);
        const uint64_t right = off ^ (change & slowOneBitMask[b & 15]);
        std::memcpy(o, &left, 8);
        std::memcpy(o + 8, &right, 8);
      });
      break;
    }
    case 1:
      DrawBytes<16>(out, chars, a, [](uint8_t* o, uint8_t b) {
        const uint8_t s = split2[b];
        const uint64_t left = uint64_t(colourTable[(s >> 4) & 0x0A]) * 0x01010101u |
                              uint64_t(colourTable[(s >> 3) & 0x0A]) * 0x01010101u << 32;
        const uint64_t right = uint64_t(colourTable[s & 0x0A]) * 0x01010101u |
                               uint64_t(colourTable[(s & 5) * 2]) * 0x01010101u << 32;
        std::memcpy(o, &left, 8);
        std::memcpy(o + 8, &right, 8);
      });
      break;
    case 0:
      DrawBytes<16>(out, chars, a, [](uint8_t* o, uint8_t b) {
        const uint8_t s = split4[b];
        const uint64_t left = colourTable[s >> 4] * 0x0101010101010101ull;
        const uint64_t right = colourTable[s & 0x0F] * 0x0101010101010101ull;
        std::memcpy(o, &left, 8);
        std::memcpy(o + 8, &right, 8);
      });
      break;
    default:
      break;
  }
}

// The vertical counters as the renderer keeps them (bbcVideo's members), and
// a copy that the scheduler runs ahead of the raster to find the next line at
// which the video changes something outside itself. Both take the same 6845
// steps below; only the live one has effects beyond its counters.
struct LiveVertical {
  static constexpr bool kLive = true;
  int32_t& renderedTo = V::renderedTo;
  int32_t& fieldStartCycle = V::fieldStartCycle;
  int& charRow = V::charRow;
  int& scanline = V::scanline;
  bool& inAdjust = V::inAdjust;
  int& adjustLines = V::adjustLines;
  int& oddField = V::oddField;
  int& vsyncLinesLeft = V::vsyncLinesLeft;
  int& vsyncLevel = V::vsyncLevel;
};

struct AheadVertical {
  static constexpr bool kLive = false;
  int32_t renderedTo = V::renderedTo;
  int32_t fieldStartCycle = V::fieldStartCycle;
  int charRow = V::charRow;
  int scanline = V::scanline;
  bool inAdjust = V::inAdjust;
  int adjustLines = V::adjustLines;
  int oddField = V::oddField;
  int vsyncLinesLeft = V::vsyncLinesLeft;
  int vsyncLevel = V::vsyncLevel;
  bool event = false;  // the line just stepped moved CA1 or completed the frame
};

// The raster the rows of this field start on.
template <class S>
inline int FirstScanline(const S& s) {
  return InterlaceVideo() ? s.oddField : 0;
}

// Whether the raster counter matches R9 (in interlace sync and video mode
// each field ends the row on its own parity).
inline bool MatchesR9(int scanline) { return InterlaceVideo() ? (scanline | 1) == (Crtc(9) | 1) : scanline == Crtc(9); }

template <class S>
inline bool LastScanlineOfRow(const S& s) {
  return !s.inAdjust && MatchesR9(s.scanline);
}

// The VIA counts every call with the active level as an edge, so only
// changes are passed on.
template <class S>
void SetVsync(S& s, int level) {
  if (level == s.vsyncLevel) return;
  s.vsyncLevel = level;
  if constexpr (S::kLive) {
    bbcSysViaChip.SetCA1(level);
  } else {
    s.event = true;
  }
}

// The frame as it stands is complete: lines the beam did not reach show
// nothing, and the next line is drawn at the top again.
template <class S>
void CompleteField(S& s) {
  s.fieldStartCycle = s.renderedTo;
  if constexpr (S::kLive) {
    if (V::frameHeight > 0) {
      const int from = std::clamp(V::y, 0, V::frameHeight);
      std::memset(V::frameBuffer + size_t(from) * size_t(V::frameWidth), V::pixelBase,
                  size_t(V::frameHeight - from) * size_t(V::frameWidth));
    }
    V::y = -32;
    bbcFrameComplete = true;
  } else {
    s.event = true;
  }
}

template <class S>
void StartVsync(S& s) {
  SetVsync(s, 1);
  const int width = Crtc(3) >> 4;
  s.vsyncLinesLeft = width ? width : 16;
  if constexpr (S::kLive) ++V::vsyncCounter;
  CompleteField(s);
}

template <class S>
void StartFrame(S& s) {
  s.charRow = 0;
  s.inAdjust = false;
  s.adjustLines = 0;
  // An interlaced field is 312.5 lines long.
  if (Crtc(8) & 1) {
    s.oddField ^= 1;
    s.renderedTo += LineLength() / 2;
  } else {
    s.oddField = 0;
  }
  s.scanline = FirstScanline(s);
  if constexpr (S::kLive) {
    V::frameStart = V::rowAddress = V::nextRowAddress = uint16_t((Crtc(12) << 8 | Crtc(13)) & 0x3FFF);
    V::verticalDisplay = true;
    V::doubleHeightRow = -1;
    V::firstRowY = V::y;
    ++V::fieldCounter;
  }
}

// The vertical counters at the end of a line.
template <class S>
void EndLine(S& s, bool lastScanline) {
  if (s.vsyncLinesLeft > 0 && --s.vsyncLinesLeft == 0) SetVsync(s, 0);
  bool rowStarted = false;
  if (s.inAdjust) {
    s.adjustLines = (s.adjustLines + 1) & 31;
    s.scanline = (s.scanline + 1) & 31;
    if (s.adjustLines == Crtc(5)) {
      StartFrame(s);
      rowStarted = true;
    }
  } else if (lastScanline) {
    if constexpr (S::kLive) V::rowAddress = V::nextRowAddress;
    if (s.charRow == Crtc(4)) {
      if (Crtc(5) == 0) {
        StartFrame(s);
      } else {
        s.inAdjust = true;
        s.adjustLines = 0;
        s.charRow = (s.charRow + 1) & 127;
        s.scanline = 0;
      }
    } else {
      s.charRow = (s.charRow + 1) & 127;
      s.scanline = FirstScanline(s);
    }
    rowStarted = true;
  } else {
    s.scanline = (s.scanline + V::Step()) & 31;
  }
  if constexpr (S::kLive) {
    if (V::charRow == Crtc(6)) V::verticalDisplay = false;
  }
  if (rowStarted && s.charRow == Crtc(7) && s.vsyncLinesLeft == 0) StartVsync(s);
}

// After a line whose end is in renderedTo: the next frame-buffer row, the
// vertical counters, and a monitor without vertical sync running on by itself.
template <class S>
void FinishLine(S& s, bool lastScanline) {
  if constexpr (S::kLive) ++V::y;
  EndLine(s, lastScanline);
  if (s.renderedTo - s.fieldStartCycle >= V::kLongestFieldCycles) CompleteField(s);
}

// One palette write changes one colour; a ULA control write only matters to
// colours through the flash bit. A write that moves line ends or vertical
// events makes the scheduler look ahead again.
void Apply(const V::LogEntry& e) {
  const uint8_t old = V::regs[e.index];
  V::regs[e.index] = e.value;
  V::logRead = (V::logRead + 1) % V::kLogSize;
  if (e.index >= V::kUlaControl) --V::otherWritesPending;
  if (V::MovesEvents(e.index)) {
    --V::eventWritesPending;
    V::aheadKnown = false;
  }
  if (e.index < V::kUlaControl) {
    if (colourDirty) return;
    colourTable[e.index] = Colour(e.index);
  } else if (e.index == V::kUlaControl && ((old ^ e.value) & kUlaFlash)) {
    colourDirty = true;
  }
}

// The character at which pending write e takes effect, for a line at
// character h that started that character at cycle t.
inline int WriteCharacter(const V::LogEntry& e, int h, int32_t t, int k) {
  const int32_t d = e.cycle - t;
  if (d <= 0) return h;
  const int at = h + (k == 1 ? int(d) : int(d + 1) >> 1);
  // The ULA shows the byte fetched one character before.
  return e.index <= V::kUlaControl ? at - 1 : at;
}

// What one line needs to know while it walks its characters.
struct Line {
  uint8_t* out;       // the frame-buffer row
  int originX;        // frame-buffer x of character 0
  int charWidth;      // frame-buffer pixels per character: 8 or 16
  int charShift;      // log2 of charWidth
  int filledTo;       // frame-buffer x up to which the row is written
  bool visible;
  bool lastScanline;
  bool horizontalDisplay;
  int cursorAt;       // output character of the cursor, or -1
  uint8_t cursorSegments;
};

// Characters [first, first + count) of output positions, drawn by
// draw(out, first, count) where they fall inside the row; the row is blank
// up to them, and characters cut by an edge go through edgeCell.
template <typename Draw>
void DrawClipped(Line& line, int first, int count, Draw draw) {
  const int w = line.charWidth, shift = line.charShift, width = V::frameWidth;
  int x = line.originX + first * w;
  if (x + w <= 0) {  // wholly left of the frame
    const int skip = std::min(count, (-x) >> shift);
    first += skip;
    count -= skip;
    x += skip * w;
  }
  count = std::min(count, x >= width ? 0 : (width - x + w - 1) >> shift);
  if (count <= 0) return;
  const int x0 = std::max(x, 0);
  if (line.filledTo < x0) std::memset(line.out + line.filledTo, V::pixelBase, size_t(x0 - line.filledTo));
  if (x < 0) {  // cut by the left edge
    draw(edgeCell, first, 1);
    std::memcpy(line.out, edgeCell - x, size_t(std::min(w + x, width)));
    ++first;
    --count;
    x += w;
  }
  const int whole = std::min(count, (width - x) >> shift);
  if (whole > 0) draw(line.out + x, first, whole);
  if (whole < count) {  // cut by the right edge
    draw(edgeCell, first + whole, 1);
    std::memcpy(line.out + x + whole * w, edgeCell, size_t(width - x - whole * w));
  }
  line.filledTo = std::max(line.filledTo, std::min(width, x + count * w));
}

bool CursorBlinkOn() {
  switch ((Crtc(10) >> 5) & 3) {
    case 0: return true;
    case 1: return false;
    case 2: return !(V::fieldCounter & 8);
    default: return !(V::fieldCounter & 16);
  }
}

// Characters [h0, h1) of the current line under the registers now in force.
void DrawRun(Line& line, int h0, int h1) {
  const int r1 = Crtc(1);
  int displayEnd = line.horizontalDisplay ? h1 : h0;
  if (r1 >= h0 && r1 < h1) {
    if (line.lastScanline) V::nextRowAddress = uint16_t((V::rowAddress + r1) & 0x3FFF);
    if (line.horizontalDisplay) displayEnd = r1;
    line.horizontalDisplay = false;
  }
  if (!V::verticalDisplay || displayEnd <= h0) return;

  const uint8_t r8 = Crtc(8), ula = V::regs[V::kUlaControl];
  const bool teletext = ula & kUlaTeletext;

  // The 6845's cursor: address and raster match while the display is on.
  const uint16_t cursor = uint16_t((Crtc(14) << 8 | Crtc(15)) & 0x3FFF);
  const int cursorChar = (cursor - V::rowAddress) & 0x3FFF;
  if (cursorChar >= h0 && cursorChar < displayEnd && (r8 & 0xC0) != 0xC0 &&
      V::scanline >= (Crtc(10) & 0x1F) && V::scanline <= Crtc(11) && CursorBlinkOn()) {
    line.cursorAt = cursorChar + (r8 >> 6) - (teletext ? 1 : 0);
    line.cursorSegments = ula >> 5;
  }

  const int skew = (r8 >> 4) & 3;
  if (skew == 3 || !line.visible) return;
  const int delay = skew + (teletext ? 1 : 0);
  if (teletext) {
    // The SAA5050 sees the run's characters in order, left to right.
    DrawClipped(line, h0 + delay, displayEnd - h0, [delay](uint8_t* out, int first, int count) {
      const uint16_t ma = uint16_t((V::rowAddress + first - delay) & 0x3FFF);
      V::DrawTeletextCells(out, count, V::TeletextAddress(ma));
    });
  } else {
    DrawClipped(line, h0 + delay, displayEnd - h0, [](uint8_t* out, int first, int count) {
      DrawBitmapChars(out, count, BitmapAddress(uint16_t((V::rowAddress + first) & 0x3FFF)));
    });
  }
}

// The ULA's cursor: segment 0 if control bit 7, 1 if bit 6, 2 and 3 if bit 5,
// each one character wide, inverting what is there.
void DrawCursor(const Line& line) {
  static constexpr uint8_t kSegmentBits[4] = {4, 2, 1, 1};
  for (int s = 0; s < 4; ++s) {
    if (!(line.cursorSegments & kSegmentBits[s])) continue;
    const int x = line.originX + (line.cursorAt + s) * line.charWidth;
    const int from = std::max(x, 0), to = std::min(x + line.charWidth, V::frameWidth);
    for (int i = from; i < to; ++i) line.out[i] ^= 7;
  }
}

void RenderScanline() {
  int k = CyclesPerChar();
  Line line;
  line.visible = V::drawing && V::y >= 0 && V::y < V::frameHeight;
  line.out = V::frameBuffer + (line.visible ? size_t(V::y) * size_t(V::frameWidth) : 0);
  line.filledTo = 0;
  line.charWidth = k * kPixelsPerCycle;
  line.charShift = k == 1 ? 3 : 4;
  line.originX = (kSyncToPicture - Crtc(2) * k) * kPixelsPerCycle;
  LiveVertical live;
  line.lastScanline = LastScanlineOfRow(live);
  line.horizontalDisplay = true;
  line.cursorAt = -1;
  line.cursorSegments = 0;
  V::StartTeletextLine();

  // Walk the character counter from 0 to R0, splitting at each write.
  int h = 0;
  int32_t t = V::renderedTo;
  for (;;) {
    const int r0 = Crtc(0);
    const int lineEnd = (h <= r0 ? r0 : 255) + 1;  // past R0 the counter wraps at 256
    int end = lineEnd;
    if (V::logRead != V::logWrite) end = std::clamp(WriteCharacter(V::log[V::logRead], h, t, k), h, lineEnd);
    if (end > h) {
      DrawRun(line, h, end);
      t += (end - h) * k;
      h = end;
    }
    if (h == lineEnd) break;
    while (V::logRead != V::logWrite && WriteCharacter(V::log[V::logRead], h, t, k) <= h) Apply(V::log[V::logRead]);
    if (CyclesPerChar() != k) {
      // The ULA's clock changed: the characters after h have the new width
      // and go on from where the picture has got to.
      const int x = line.originX + h * line.charWidth;
      k = CyclesPerChar();
      line.charWidth = k * kPixelsPerCycle;
      line.charShift = k == 1 ? 3 : 4;
      line.originX = x - h * line.charWidth;
    }
  }
  V::renderedTo = t;

  if (line.visible) {
    if (line.filledTo < V::frameWidth)
      std::memset(line.out + line.filledTo, V::pixelBase, size_t(V::frameWidth - line.filledTo));
    if (line.cursorAt >= 0) DrawCursor(line);
  }
  FinishLine(live, line.lastScanline);
}

// A line of a frame that is not drawn, when the writes landing in it are all
// palette writes: they change only colours, so they are applied at once
// rather than splitting the line (the colours are rebuilt before the next
// drawn line). Returns false, doing nothing, when another write lands in the
// line (the walk of RenderScanline then takes it).
bool SkipUndrawnLine() {
  const int k = CyclesPerChar();
  const int lineEnd = Crtc(0) + 1;
  const int32_t t = V::renderedTo, end = t + lineEnd * k;
  // WriteCharacter in cycles: a ULA write lands in the line if it comes by
  // the line's end (it reaches the character fetched one clock earlier), a
  // CRTC write if the first character clock at or after it starts before the
  // end.
  const int32_t crtcEnd = end - k + 1;
  unsigned i = V::logRead;
  for (; i != V::logWrite; i = (i + 1) % V::kLogSize) {
    const V::LogEntry& e = V::log[i];
    const bool lands = e.index <= V::kUlaControl ? e.cycle - end <= 0 : e.cycle - crtcEnd < 0;
    if (!lands) break;
    if (e.index >= V::kUlaControl) return false;
  }
  if (i != V::logRead) {
    for (unsigned j = V::logRead; j != i; j = (j + 1) % V::kLogSize) V::regs[V::log[j].index] = V::log[j].value;
    V::logRead = i;
    colourDirty = true;
  }
  LiveVertical live;
  const bool lastScanline = LastScanlineOfRow(live);
  // The next row's address, latched as the character counter passes R1.
  if (lastScanline && Crtc(1) < lineEnd) V::nextRowAddress = uint16_t((V::rowAddress + Crtc(1)) & 0x3FFF);
  V::renderedTo = end;
  FinishLine(live, lastScanline);
  return true;
}

// Lines of a frame that is not drawn that change nothing but the raster
// counter, taken in one step: inside a row before its last scanline, with no
// vertical sync ending, the field not running out and only palette writes
// landing in them. Only while nothing pending moves line ends, so the lines
// all have the length in force. Returns whether it took any.
bool SkipPlainLines(int32_t cycle) {
  if (V::inAdjust) return false;
  const int32_t length = LineLength();
  int n = std::min<int32_t>((cycle - V::renderedTo) / length, 32);
  int plain = 0;
  for (int s = V::scanline; plain < n && !MatchesR9(s); s = (s + V::Step()) & 31) ++plain;
  n = plain;
  if (V::vsyncLinesLeft > 0) n = std::min(n, V::vsyncLinesLeft - 1);
  const int32_t fieldLeft = V::kLongestFieldCycles - 1 - (V::renderedTo - V::fieldStartCycle);
  n = std::min<int32_t>(n, fieldLeft < 0 ? 0 : fieldLeft / length);
  // The oldest other write: the lines end a whole line before it.
  if (V::otherWritesPending > 0) {
    unsigned i = V::logRead;
    while (V::log[i].index < V::kUlaControl) i = (i + 1) % V::kLogSize;
    const int32_t d = V::log[i].cycle - V::renderedTo;
    n = std::min<int32_t>(n, d < 2 * length ? 0 : d / length - 1);
  }
  if (n <= 0) return false;

  // A palette write lands in the first line that ends at or after it.
  const int32_t end = V::renderedTo + n * length;
  unsigned i = V::logRead;
  for (; i != V::logWrite && V::log[i].index < V::kUlaControl && V::log[i].cycle - end <= 0; i = (i + 1) % V::kLogSize)
    V::regs[V::log[i].index] = V::log[i].value;
  if (i != V::logRead) {
    V::logRead = i;
    colourDirty = true;
  }
  V::renderedTo = end;
  V::y += n;
  V::scanline = (V::scanline + n * V::Step()) & 31;
  if (V::vsyncLinesLeft > 0) V::vsyncLinesLeft -= n;
  if (V::charRow == Crtc(6)) V::verticalDisplay = false;
  return true;
}

// Lines to look ahead at most; a stop that finds no event there looks again.
constexpr int kLookaheadLines = 1024;

// The end of the next line at which vertical sync rises or falls or the frame
// completes, given the registers now in force (nothing pending moves events).
// A line is rendered once the cycle count has passed its end, so stopping the
// CPU there lets CA1 and the frame's end come at the very cycle they would if
// it stopped at every line.
int32_t NextEventEnd() {
  AheadVertical ahead;
  const int32_t length = LineLength();
  for (int i = 0; i < kLookaheadLines; ++i) {
    const bool lastScanline = LastScanlineOfRow(ahead);
    const int32_t end = ahead.renderedTo += length;
    FinishLine(ahead, lastScanline);
    if (ahead.event) return end;
  }
  return ahead.renderedTo;
}

}  // namespace

// A full log: the renderer catches up first. Writes other than palette
// writes are counted; one that can move line ends or vertical events makes
// the scheduler look ahead again.
void bbcVideo::AppendSlow(uint8_t index, uint8_t value) {
  if ((logWrite + 1) % kLogSize == logRead) {
    Update(bbcCycles);
    // Still full (writes faster than a scanline): apply the oldest now.
    if ((logWrite + 1) % kLogSize == logRead) Apply(log[logRead]);
  }
  log[logWrite] = {bbcCycles, index, value};
  logWrite = (logWrite + 1) % kLogSize;
  cpuRegs[index] = value;
  if (index >= kUlaControl) ++otherWritesPending;
  // While the frame is not drawn the CPU stops at once, so that the line the
  // write lands in is rendered where it would be with a stop at every line end.
  if (MovesEvents(index)) {
    ++eventWritesPending;
    aheadKnown = false;
    if (!drawing) bbcLowerRunTarget(bbcCycles);
  }
}

void bbcVideo::Init() {
  fieldCounter = vsyncCounter = 0;
  frameWidth = frameHeight = 0;
  bbcFrameComplete = false;
  BuildSplitTables();
  BuildOneBitMasks();
  BuildTeletextTables();
  pixelBase = 0;
  vsyncLevel = 0;
  // Nothing of an earlier machine stays: not even the log's spent entries.
  std::memset(log, 0, sizeof log);
  firstRowY = 0;
  Reset();
}

void bbcVideo::Reset() {
  std::memset(regs, 0, sizeof regs);
  for (int i = 8; i < 16; ++i) regs[kPalette + i] = 7;
  regs[kUlaControl] = 0x9C;
  for (int r = 0; r < 18; ++r) regs[kCrtc + r] = kResetCrtc[r];
  std::memcpy(cpuRegs, regs, sizeof regs);

  crtcAddress = 0;
  logRead = logWrite = 0;
  frameStart = 0;
  charRow = scanline = adjustLines = 0;
  inAdjust = false;
  verticalDisplay = true;
  oddField = 0;
  y = 0;
  rowAddress = nextRowAddress = 0x600;
  doubleHeightRow = -1;
  teletext = {};
  wrapSize = 0x5000;
  colourDirty = true;
  renderedTo = fieldStartCycle = bbcCycles;
  vsyncLinesLeft = 0;
  lightPenLevel = 0;
  eventWritesPending = otherWritesPending = 0;
  aheadKnown = false;
  if (vsyncLevel) {
    LiveVertical live;
    SetVsync(live, 0);
  }
}

void bbcVideo::InvalidateTables() { colourDirty = true; }

uint8_t bbcVideo::ReadCrtc() {
  if (crtcAddress < 18 && kCrtcAccess[crtcAddress].readable) return cpuRegs[kCrtc + crtcAddress];
  return 0;
}

void bbcVideo::WriteCrtc(uint16_t address, uint8_t value) {
  if (!(address & 1)) {
    crtcAddress = value & 0x1F;
    return;
  }
  if (crtcAddress < 18 && kCrtcAccess[crtcAddress].writable)
    Append(uint8_t(kCrtc + crtcAddress), value & kCrtcAccess[crtcAddress].mask);
}


void bbcVideo::SetLightPenStrobe(int level) {
  const bool rising = level && !lightPenLevel;
  lightPenLevel = level;
  if (!rising) return;
  Update(bbcCycles);
  // The line in progress started at renderedTo: the character being fetched now.
  const int32_t h = std::min<int32_t>((bbcCycles - renderedTo) / CyclesPerChar(), Crtc(0));
  const uint16_t ma = uint16_t((rowAddress + std::max<int32_t>(h, 0)) & 0x3FFF);
  cpuRegs[kCrtc + 16] = regs[kCrtc + 16] = uint8_t(ma >> 8);
  cpuRegs[kCrtc + 17] = regs[kCrtc + 17] = uint8_t(ma);
}

void bbcVideo::Update(int32_t cycle) {
  if (drawing) {
    while (cycle - renderedTo >= LineLength()) RenderScanline();
  } else {
    while (cycle - renderedTo >= LineLength()) {
      if (eventWritesPending == 0 && SkipPlainLines(cycle)) continue;
      if (!SkipUndrawnLine()) RenderScanline();
    }
  }
  // A drawn line reads screen memory as the CPU left it at the line's end;
  // a line that is not drawn is only counted, which can wait for the next event.
  if (drawing || eventWritesPending > 0) {
    bbcLowerRunTarget(renderedTo + LineLength());
    return;
  }
  if (!aheadKnown || renderedTo - aheadEnd >= 0) {
    aheadEnd = NextEventEnd();
    aheadKnown = true;
  }
  bbcLowerRunTarget(aheadEnd);
}

void bbcVideo::SetDrawing(bool on) {
  drawing = on;
  if (on) bbcLowerRunTarget(renderedTo + LineLength());
}

void bbcVideo::CountPendingWrites() {
  eventWritesPending = otherWritesPending = 0;
  for (unsigned i = logRead; i != logWrite; i = (i + 1) % kLogSize) {
    eventWritesPending += MovesEvents(log[i].index);
    otherWritesPending += log[i].index >= kUlaControl;
  }
  aheadKnown = false;
}

void bbcVideo::SetScreenWrapSize(uint16_t size) { wrapSize = size; }

void bbcVideo::SetPixelBase(uint8_t base) {
  if (base == pixelBase) return;
  pixelBase = base;
  colourDirty = true;
  const size_t bytes = FrameBufferBytes();
  for (size_t i = 0; i < bytes; ++i) frameBuffer[i] = uint8_t((frameBuffer[i] & 7) | base);
}

bool bbcVideo::SetFrameBufferSize(int width, int height) {
  if (width < 0 || height < 0 || width > kMaxWidth || height > kTallestRequest) return false;
  height = std::min(height, kMaxHeight);
  const size_t oldBytes = FrameBufferBytes();
  const size_t newBytes = size_t(width) * size_t(height);
  if (newBytes > oldBytes) std::memset(frameBuffer + oldBytes, pixelBase, newBytes - oldBytes);
  frameWidth = width;
  frameHeight = height;
  return true;
}
