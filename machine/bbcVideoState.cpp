// The video's snapshot section. The frame buffer is stored as physical
// colours 0-7, without the host's pixel base, and takes the running
// display's base again when it is restored; the pixel tables are derived
// from the registers and rebuilt.
#include <algorithm>
#include <vector>

#include "machine/bbcStateStream.h"
#include "machine/bbcVideo.h"

void bbcVideo::SaveState(bbcStateWriter& w) {
  w.Bytes(regs);
  w.Bytes(cpuRegs);
  w.U8(crtcAddress);
  w.U32(logWrite);
  w.U32(logRead);
  for (const LogEntry& e : log) {
    w.I32(e.cycle);
    w.U8(e.index);
    w.U8(e.value);
  }
  w.I32(renderedTo);
  w.I32(charRow);
  w.I32(scanline);
  w.Bool(inAdjust);
  w.I32(adjustLines);
  w.U16(rowAddress);
  w.U16(nextRowAddress);
  w.U16(frameStart);
  w.Bool(verticalDisplay);
  w.I32(oddField);
  w.I32(vsyncLinesLeft);
  w.U32(fieldCounter);
  w.I32(lightPenLevel);
  w.I32(y);
  w.I32(firstRowY);
  w.I32(fieldStartCycle);
  w.U32(vsyncCounter);
  w.U16(wrapSize);
  w.I32(vsyncLevel);
  w.I32(doubleHeightRow);
  w.U16(uint16_t(frameWidth));
  w.U16(uint16_t(frameHeight));
  std::vector<uint8_t> pixels(frameBuffer, frameBuffer + FrameBufferBytes());
  for (uint8_t& p : pixels) p &= 7;
  w.Bytes(pixels);
}

bool bbcVideo::LoadState(bbcStateReader& r) {
  r.Bytes(regs, sizeof regs);
  r.Bytes(cpuRegs, sizeof cpuRegs);
  crtcAddress = r.U8();
  logWrite = r.U32();
  logRead = r.U32();
  if (logWrite >= unsigned(kLogSize) || logRead >= unsigned(kLogSize)) r.Fail();
  for (LogEntry& e : log) {
    e.cycle = r.I32();
    e.index = r.U8();
    e.value = r.U8();
    if (e.index >= kRegisterCount) r.Fail();
  }
  renderedTo = r.I32();
  charRow = r.I32();
  scanline = r.I32();
  inAdjust = r.Bool();
  adjustLines = r.I32();
  rowAddress = r.U16();
  nextRowAddress = r.U16();
  frameStart = r.U16();
  verticalDisplay = r.Bool();
  oddField = r.I32();
  vsyncLinesLeft = r.I32();
  fieldCounter = r.U32();
  lightPenLevel = r.I32();
  y = r.I32();
  firstRowY = r.I32();
  fieldStartCycle = r.I32();
  vsyncCounter = r.U32();
  wrapSize = r.U16();
  vsyncLevel = r.I32();
  doubleHeightRow = r.I32();
  // The counters have their chips' widths; positions far outside any frame
  // mean damage (the renderer clips the rest).
  if (charRow < 0 || charRow > 127 || scanline < 0 || scanline > 31 || adjustLines < 0 || adjustLines > 31 ||
      (oddField & ~1) || vsyncLinesLeft < 0 || vsyncLinesLeft > 16 || rowAddress > 0x3FFF ||
      nextRowAddress > 0x3FFF || frameStart > 0x3FFF)
    r.Fail();
  // A field runs kLongestFieldCycles at most and a line takes at least one
  // cycle, so a CRTC programmed for very short lines and no vertical sync
  // reaches tens of thousands of lines in a field (found by fuzzing: such a
  // machine's snapshot was refused).
  constexpr int kLineBound = 2 * kLongestFieldCycles + 4096;
  for (int v : {y, firstRowY, doubleHeightRow})
    if (v < -kLineBound || v > kLineBound) r.Fail();
  const int width = r.U16(), height = r.U16();
  if (!r.Ok() || width > kMaxWidth || height > kMaxHeight) return false;
  std::vector<uint8_t> pixels(size_t(width) * size_t(height));
  r.Bytes(pixels.data(), pixels.size());
  if (!r.Ok()) return false;
  SetFrameBufferSize(0, 0);
  SetFrameBufferSize(width, height);
  for (size_t i = 0; i < pixels.size(); ++i) frameBuffer[i] = uint8_t((pixels[i] & 7) | pixelBase);
  InvalidateTables();
  CountPendingWrites();
  // The restored run target may be an event far ahead; a drawn frame needs a
  // stop at every line end.
  SetDrawing(drawing);
  return true;
}
