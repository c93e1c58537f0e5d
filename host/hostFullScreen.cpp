// Composition of frames into the full-screen picture.
#include "host/hostFullScreen.h"

#include <algorithm>
#include <cstring>

static void CopyLine(uint8_t* screen, int screenLine, int firstColumn, const uint8_t* source, int width) {
  if (screenLine < 0 || screenLine >= kFullScreenHeight) return;
  int begin = std::max(0, -firstColumn);
  int end = std::min(width, kFullScreenWidth - firstColumn);
  if (begin >= end) return;
  std::memcpy(screen + screenLine * kFullScreenWidth + firstColumn + begin, source + begin, end - begin);
}

void HostGfx_ComposeFullScreen(uint8_t* screen, const uint8_t* pixels, int width, int height, int stride,
                               int scanlinesMode, bool interlaceField) {
  int firstLine = kFullScreenHeight / 2 - height;
  const int firstColumn = kFullScreenWidth / 2 - width / 2;
  if (interlaceField && scanlinesMode == 1) ++firstLine;
  for (int j = 0; j < height; ++j) {
    const uint8_t* source = pixels + static_cast<long>(j) * stride;
    CopyLine(screen, firstLine + 2 * j, firstColumn, source, width);
    if (scanlinesMode == 2) CopyLine(screen, firstLine + 2 * j + 1, firstColumn, source, width);
  }
}

HostRect HostGfx_FitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  HostRect r;
  if (sourceWidth < 1 || sourceHeight < 1 || targetWidth < 1 || targetHeight < 1) return r;
  // Compare the aspects in 64 bits: target width / height against the source's.
  if (int64_t{targetWidth} * sourceHeight <= int64_t{targetHeight} * sourceWidth) {
    r.width = targetWidth;
    r.height = std::max(1, static_cast<int>(int64_t{targetWidth} * sourceHeight / sourceWidth));
  } else {
    r.height = targetHeight;
    r.width = std::max(1, static_cast<int>(int64_t{targetHeight} * sourceWidth / sourceHeight));
  }
  r.x = (targetWidth - r.width) / 2;
  r.y = (targetHeight - r.height) / 2;
  return r;
}
