// The 6845 CRTC and the video ULA with the scanline renderer.
//
// Register writes from the CPU are stamped with the cycle count and queued in
// a write log. The renderer catches up a whole scanline at a time whenever the
// machine syncs; inside the line it walks the 6845's character counter and
// splits the line at the character where each logged write lands, so palette,
// ULA control and CRTC changes take effect at the character the chips see
// them. Counters follow the Hitachi HD6845S data sheet: every limit (R0, R1,
// R4, R6, R7, R9, the R5 adjust) is an equality compare, the row counter is 7
// bits and runs on past R4 when it misses it, display enable is latched on at
// the frame and line starts and off by the R6 and R1 matches, and the next
// row's start address is latched when the character counter matches R1 on a
// row's last scanline.
//
// Scheduling: a drawn line reads screen memory as the CPU has left it at the
// line's end, so while a frame is drawn the CPU stops at every line end. While
// it is not drawn, nothing outside the video sees a line but CA1 and the
// frame's end: the CPU stops at the end of the next line that moves CA1 or
// completes the frame (a copy of the counters run ahead finds it), at every
// line end only while a write that can move line ends or those events is
// pending, and lines in which only palette writes land are not split.
//
// Timing of writes: a CRTC write counts from the first character clock that
// starts at or after its cycle. The ULA latches each screen byte and shifts it
// out during the next character, so a palette or control write reaches the
// pixels of the character fetched one clock before it (the one being shifted
// out when the write lands).
//
// Horizontal placement: the frame buffer's x follows time since horizontal
// sync, 8 pixels per 2 MHz cycle, so the OS's values for modes 0-6 put the 640
// displayed pixels at x 0-639. Teletext cells are 16 pixels per 1 MHz
// character (one bitmap mode 0 character pair); the SAA5050 puts a character
// out one character after the skewed display enable (R8 bits 4-5), which with
// the OS's mode 7 R2 of 51 places its 40 cells on the same 640 pixels. The
// ULA's cursor in teletext bypasses its bitmap latch, so it is one character
// earlier relative to the 6845 than in the bitmap modes; with the OS's cursor
// skew of 2 and segment bit 6 it falls on its cell.
//
// Where it knowingly differs from the chips, or where their documents are
// silent and this is a choice:
// - HD6845S rather than MC6845: R6 = 0 keeps the display off for the whole
//   frame, R1 = 0 gives no displayed characters; vertical sync width is R3
//   bits 4-7 (0 = 16 lines). R6 is compared on every scanline, R7 only at the
//   start of a row. The cursor shows on scanlines R10 <= raster <= R11 (none
//   when R10 > R11). Blink modes 2 and 3 (R10 bits 5-6) are 1/16 and 1/32 of
//   the field rate: on for 8 (16) fields, off for 8 (16).
// - Interlace (R8 bit 0) makes every field half a line longer; in interlace
//   sync and video mode the even field scans rasters 0, 2, ... and the odd
//   field 1, 3, ..., both drawn onto the same frame-buffer lines.
// - A line is rendered once the cycle count has passed its end as computed at
//   its start; an R0 raised inside a line lengthens it but writes that then
//   land in the lengthened part wait for the next line.
// - A ULA clock switch inside a line: the characters after it take the new
//   width, going on from where the picture has got to.
// - Skew of the display enable in bitmap modes shifts the displayed window,
//   not the data (the ULA still shows the byte fetched at that clock).
// - Addressing follows the ULA's teletext bit: teletext characters are read
//   from the 1 KB teletext area (MA13 selects it on the board), bitmap
//   characters from MA x 8 plus the raster, whatever MA13 says.
// - ULA control bits 2-3 values that give no whole pixels per byte (0 with the
//   fast clock, 3 with the slow clock) draw black.
// - A light-pen strobe latches the address of the character being fetched
//   when it rises.
// - A monitor without vertical sync free-runs: when a field has gone
//   kLongestFieldCycles (40 Hz) without one, the frame is completed as drawn
//   and the beam returns to the top, without an interrupt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bbcMachineState.h"
#include "machine/bbcState.h"
#include "machine/bbcVideoState.h"

class bbcStateReader;
class bbcStateWriter;

struct bbcVideo {
  // Largest frame buffer; taller requests up to kTallestRequest lines are
  // given kMaxHeight lines (the standard modes never reach the lines below).
  static constexpr int kMaxWidth = bbcVideoState::kMaxWidth;
  static constexpr int kMaxHeight = bbcVideoState::kMaxHeight;
  static constexpr int kTallestRequest = 312;

  // Indices of the video register file.
  static constexpr int kPalette = 0;       // 0-15: logical colours
  static constexpr int kUlaControl = 16;
  static constexpr int kCrtc = 17;         // 17 + R for R0-R17
  static constexpr int kRegisterCount = bbcVideoState::kRegisterCount;
  static constexpr int kLogSize = bbcVideoState::kLogSize;

  // A field with no vertical sync for this long (25 ms: 40 Hz, the slowest a
  // monitor's vertical hold follows) is completed without it.
  static constexpr int32_t kLongestFieldCycles = 50000;
  // SAA5050 flash: a 3:1 mark/space ratio over 64 fields.
  static constexpr uint32_t kFlashPeriodFields = 64;
  static constexpr uint32_t kFlashOnFields = 48;

  // Once at machine creation: tables, empty frame buffer, then Reset.
  static void Init();
  // Register and renderer state to the power-on values (hard reset).
  static void Reset();

  // SHEILA &FE00-&FE07: reads the selected CRTC register where readable.
  static uint8_t ReadCrtc();
  // Even address selects a CRTC register, odd address writes it.
  static void WriteCrtc(uint16_t address, uint8_t value);
  static void WriteUlaControl(uint8_t value) { Append(kUlaControl, value); }  // even addresses of &FE20-&FE2F
  // Odd addresses of &FE20-&FE2F: the logical colour in the high nibble and
  // the physical colour, stored inverted, in the low one.
  static void WriteUlaPalette(uint8_t value) { Append(uint8_t(value >> 4), uint8_t((value & 0x0F) ^ 7)); }

  // The 6845's light-pen input (system VIA CB2): a rising level latches the
  // current character address into R16/R17.
  static void SetLightPenStrobe(int level);

  // Renders every scanline that ends by `cycle`, then pulls the run target
  // back to the end of the next scanline, or while the frame is not drawn to
  // the end of the next line that moves CA1 or completes the frame.
  static void Update(int32_t cycle);
  // Whether the frame in progress is drawn; turning it on stops the CPU at
  // the end of the line in progress.
  static void SetDrawing(bool on);

  // Amount subtracted from screen addresses that reach &8000 (system VIA latch).
  static void SetScreenWrapSize(uint16_t size);
  static uint16_t ScreenWrapSize() { return wrapSize; }

  // 0, or 128 while the host display runs full screen; rewrites the frame
  // buffer so that every byte carries the new base.
  static void SetPixelBase(uint8_t base);
  static uint8_t PixelBase() { return pixelBase; }

  // Resizes the frame buffer (existing bytes kept, new bytes = pixel base).
  // Returns false, keeping the old buffer, for sizes it cannot hold.
  static bool SetFrameBufferSize(int width, int height);
  static uint8_t* FrameBuffer() { return frameBuffer; }
  static int FrameWidth() { return frameWidth; }
  static int FrameHeight() { return frameHeight; }
  static size_t FrameBufferBytes() { return size_t(frameWidth) * size_t(frameHeight); }

  // The register file as the CPU last wrote it, and as the renderer has
  // reached it.
  static uint8_t CpuRegister(int index) { return cpuRegs[index]; }
  static uint8_t RendererRegister(int index) { return regs[index]; }
  // The screen byte of teletext character address `ma` (MA13 selects the
  // teletext area on the board): 1 KB at &3C00, or &7C00 with MA11.
  static uint16_t TeletextAddress(uint16_t ma) { return uint16_t((ma & 0x800) << 3 | 0x3C00 | (ma & 0x3FF)); }
  // Level the video last drove onto the system VIA's CA1 (vertical sync).
  static int VsyncLevel() { return vsyncLevel; }

  // Teletext (bbcTeletext.cpp). A line starts with StartTeletextLine; cells
  // then follow left to right, 16 bytes each, from the character codes at
  // `address` on (the SAA5050 keeps its state across calls within a line).
  static void StartTeletextLine();
  static void DrawTeletextCells(uint8_t* out, int cells, uint16_t address);
  // A whole line of R1 cells into `line`, at most `room` bytes.
  static void DrawTeletextLine(uint8_t* line, int room, uint16_t rowAddress);
  static void BuildTeletextTables();

  // The snapshot section (machine/bbcVideoState.cpp): both register
  // copies, the write log, the 6845 counters, the picture position and the
  // frame buffer.
  static void SaveState(bbcStateWriter& w);
  static bool LoadState(bbcStateReader& r);
  // The pixel tables are rebuilt from the registers before the next scanline.
  static void InvalidateTables();

  // The video's section of the machine object (machine/bbcVideoState.h).
  // ---- Register file and write log ----
  static inline uint8_t (&regs)[kRegisterCount] = bbcTheMachine.video.regs;        // renderer copy
  static inline uint8_t (&cpuRegs)[kRegisterCount] = bbcTheMachine.video.cpuRegs;  // CPU copy
  static inline uint8_t& crtcAddress = bbcTheMachine.video.crtcAddress;

  using LogEntry = bbcVideoLogEntry;
  static inline LogEntry (&log)[kLogSize] = bbcTheMachine.video.log;
  static inline unsigned& logWrite = bbcTheMachine.video.logWrite;
  static inline unsigned& logRead = bbcTheMachine.video.logRead;

  // Every register write goes through the log, stamped with the cycle count.
  // Programs write the palette many times a line, so the common case is
  // inline; a full log and the other registers take AppendSlow.
  static void Append(uint8_t index, uint8_t value) {
    const unsigned next = (logWrite + 1) % kLogSize;
    if (next == logRead || index >= kUlaControl) return AppendSlow(index, value);
    log[logWrite] = {bbcCycles, index, value};
    logWrite = next;
    cpuRegs[index] = value;
  }
  static void AppendSlow(uint8_t index, uint8_t value);

  // ---- 6845 counters ----
  static inline int32_t& renderedTo = bbcTheMachine.video.renderedTo;
  static inline int& charRow = bbcTheMachine.video.charRow;
  static inline int& scanline = bbcTheMachine.video.scanline;
  static inline bool& inAdjust = bbcTheMachine.video.inAdjust;
  static inline int& adjustLines = bbcTheMachine.video.adjustLines;
  static inline uint16_t& rowAddress = bbcTheMachine.video.rowAddress;
  static inline uint16_t& nextRowAddress = bbcTheMachine.video.nextRowAddress;
  static inline uint16_t& frameStart = bbcTheMachine.video.frameStart;
  static inline bool& verticalDisplay = bbcTheMachine.video.verticalDisplay;
  static inline int& oddField = bbcTheMachine.video.oddField;
  static inline int& vsyncLinesLeft = bbcTheMachine.video.vsyncLinesLeft;
  static inline uint32_t& fieldCounter = bbcTheMachine.video.fieldCounter;
  static inline int& lightPenLevel = bbcTheMachine.video.lightPenLevel;

  // ---- Picture ----
  static inline int& y = bbcTheMachine.video.y;
  static inline int& firstRowY = bbcTheMachine.video.firstRowY;
  static inline int32_t& fieldStartCycle = bbcTheMachine.video.fieldStartCycle;
  static inline uint32_t& vsyncCounter = bbcTheMachine.video.vsyncCounter;
  static inline uint16_t& wrapSize = bbcTheMachine.video.wrapSize;
  static inline int& vsyncLevel = bbcTheMachine.video.vsyncLevel;

  // SAA5050 state: the double-height row marker and the line state.
  static inline int& doubleHeightRow = bbcTheMachine.video.doubleHeightRow;
  using TeletextLineState = bbcTeletextLineState;
  static inline TeletextLineState& teletext = bbcTheMachine.video.teletext;

  // False while the frame in progress will be neither presented nor saved.
  static inline bool& drawing = bbcTheMachine.video.drawing;

  // Looking ahead while nothing is drawn. Writes to these registers can move
  // line ends (R0, the ULA's clock) or vertical sync and the frame's end (R3,
  // R4, R5, R7, R8, R9); while one is pending the CPU stops at every line end.
  static constexpr uint64_t kEventRegisters = 1ull << kUlaControl | 1ull << (kCrtc + 0) | 1ull << (kCrtc + 3) |
                                             1ull << (kCrtc + 4) | 1ull << (kCrtc + 5) | 1ull << (kCrtc + 7) |
                                             1ull << (kCrtc + 8) | 1ull << (kCrtc + 9);
  static constexpr bool MovesEvents(int index) { return (kEventRegisters >> index) & 1; }
  static inline int& eventWritesPending = bbcTheMachine.video.eventWritesPending;
  static inline int& otherWritesPending = bbcTheMachine.video.otherWritesPending;
  static inline bool& aheadKnown = bbcTheMachine.video.aheadKnown;
  static inline int32_t& aheadEnd = bbcTheMachine.video.aheadEnd;
  // Derived from the log: recounted after a snapshot is restored.
  static void CountPendingWrites();

  static inline uint8_t& pixelBase = bbcTheMachine.video.pixelBase;
  static inline int& frameWidth = bbcTheMachine.video.frameWidth;
  static inline int& frameHeight = bbcTheMachine.video.frameHeight;
  static inline uint8_t (&frameBuffer)[kMaxWidth * kMaxHeight] = bbcTheMachine.video.frameBuffer;

  // Scanline step: 2 with interlace sync and video (R8 bits 0-1 both set).
  static int Step() { return (regs[kCrtc + 8] & 3) == 3 ? 2 : 1; }
};
