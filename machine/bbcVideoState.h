// The video's section of the machine state: both copies of the register
// file, the write log, the 6845 counters, the picture position, the
// SAA5050's line state and double-height marker, the frame buffer with its
// size and pixel base, and the drawing flag. Types only: machine/bbcVideo.h
// names the fields. The pixel tables stay in the renderer: they are built
// once or derived from the registers and the pixel base, and rebuilt.
#pragma once

#include <cstdint>

// A register write as the renderer will apply it: the cycle, the index into
// the register file and the value. Trivial types, so that the renderer may
// clear them as bytes; the section value-initializes them.
struct bbcVideoLogEntry {
  int32_t cycle;
  uint8_t index;
  uint8_t value;

  bool operator==(const bbcVideoLogEntry&) const = default;
};

// The SAA5050's state across the cells of one line.
struct bbcTeletextLineState {
  uint8_t fg, bg, nextFg, nextBg;
  bool graphics, separated, doubleHeight, hold;
  bool flash, nextFlash, conceal, concealEnds;
  uint8_t previous;  // code of the previous cell
  bool lowerRow;     // this row shows the lower halves of double height
  bool doubleHeightSeen, lowerHalf;

  bool operator==(const bbcTeletextLineState&) const = default;
};

struct bbcVideoState {
  static constexpr int kMaxWidth = 800;
  static constexpr int kMaxHeight = 300;
  static constexpr int kRegisterCount = 37;
  static constexpr int kLogSize = 128;

  // ---- Register file and write log ----
  // Both copies at their hard-reset values: palette entries 0-7 zero and
  // 8-15 seven, ULA control &9C, then the 6845's R0-R17.
  uint8_t regs[kRegisterCount] = {0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 0x9C,
                                  127, 80, 98, 0x28, 38, 0, 32, 34, 1, 7, 0x67, 8, 6, 0, 0, 0, 0, 0};  // renderer copy
  uint8_t cpuRegs[kRegisterCount] = {0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 0x9C,
                                     127, 80, 98, 0x28, 38, 0, 32, 34, 1, 7, 0x67, 8, 6, 0, 0, 0, 0, 0};  // CPU copy
  uint8_t crtcAddress = 0;
  bbcVideoLogEntry log[kLogSize] = {};
  unsigned logWrite = 0, logRead = 0;

  // ---- 6845 counters ----
  int32_t renderedTo = 0;            // cycle at which the next scanline starts
  int charRow = 0;                   // row counter, 7 bits
  int scanline = 0;                  // raster counter, 5 bits
  bool inAdjust = false;             // in the R5 adjust lines after R4
  int adjustLines = 0;               // adjust lines done so far
  uint16_t rowAddress = 0x600;       // memory address (MA) of the row's first character
  uint16_t nextRowAddress = 0x600;   // latched at the R1 match on a row's last scanline
  uint16_t frameStart = 0;           // MA at the frame start
  bool verticalDisplay = true;
  int oddField = 0;                  // interlace field, toggled per frame
  int vsyncLinesLeft = 0;            // scanlines until vertical sync ends
  uint32_t fieldCounter = 0;         // 6845 frames, for the cursor blink
  int lightPenLevel = 0;

  // ---- Picture ----
  int y = 0;                         // frame-buffer row of the next scanline
  int firstRowY = 0;                 // y of row 0, scanline 0 in this frame
  int32_t fieldStartCycle = 0;       // last frame completion, with or without sync
  uint32_t vsyncCounter = 0;         // vertical syncs, for the SAA5050 flash
  uint16_t wrapSize = 0x5000;
  int vsyncLevel = 0;

  // SAA5050 state: the double-height row marker across rows, and the line
  // state across the cells of one line.
  int doubleHeightRow = -1;
  bbcTeletextLineState teletext = {};

  // False while the frame in progress will be neither presented nor saved:
  // the raster, the counters and the light pen run on, nothing is drawn.
  // The emulation loop sets it per frame; a fresh machine draws.
  bool drawing = true;

  // Looking ahead while nothing is drawn: writes in the log that can move a
  // line end, vertical sync or the frame's end, the other non-palette
  // writes, and the end of the next line with an event while it is known.
  // Derived from the log; recounted when a snapshot is restored.
  int eventWritesPending = 0;
  int otherWritesPending = 0;
  bool aheadKnown = false;
  int32_t aheadEnd = 0;

  // The picture the machine has made. Its bytes carry the pixel base (0, or
  // 128 while the host display runs full screen), so the base lives with
  // them: a fresh machine has a clean picture at base 0, and the host gives
  // its base again when it next presents a frame.
  uint8_t pixelBase = 0;
  int frameWidth = 0, frameHeight = 0;
  uint8_t frameBuffer[kMaxWidth * kMaxHeight] = {};

  bool operator==(const bbcVideoState&) const = default;
};
