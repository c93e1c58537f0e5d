// Building the pixel tables and converting frames through them.
#include "host/hostPixelTables.h"

#include <algorithm>
#include <cstring>

void HostGfx_SetPureColours(HostColours colours) {
  for (int i = 0; i < 8; ++i) {
    colours[i][0] = (i & 1) ? 1.0f : 0.0f;
    colours[i][1] = (i & 2) ? 1.0f : 0.0f;
    colours[i][2] = (i & 4) ? 1.0f : 0.0f;
  }
}

void HostGfx_MaskShiftWidth(uint32_t mask, int* shift, int* width) {
  int s = 0, w = 0;
  if (mask != 0) {
    while (!(mask & (1u << s))) ++s;
    while (s + w < 32 && (mask & (1u << (s + w)))) ++w;
  }
  *shift = s;
  *width = w;
}

static uint32_t ChannelContribution(float value, uint32_t mask) {
  int shift, width;
  HostGfx_MaskShiftWidth(mask, &shift, &width);
  if (width == 0) return 0;
  value = std::clamp(value, 0.0f, 1.0f);
  uint32_t v = static_cast<uint32_t>(value * 255.0f);  // truncated toward zero
  uint32_t scaled;
  if (width <= 8) {
    scaled = v >> (8 - width);
  } else {
    // A channel wider than 8 bits: scale so that 255 fills every bit.
    uint64_t top = (uint64_t{1} << width) - 1;
    scaled = static_cast<uint32_t>(v * top / 255);
  }
  return static_cast<uint32_t>(uint64_t{scaled} << shift);
}

uint32_t HostGfx_PixelValue(const float rgb[3], const HostPixelFormat& format) {
  return ChannelContribution(rgb[0], format.redMask) | ChannelContribution(rgb[1], format.greenMask) |
         ChannelContribution(rgb[2], format.blueMask);
}

void HostGfx_ComputePixelTables(const HostColours colours, const HostPixelFormat& format, HostPixelTables* tables) {
  static constexpr uint8_t kMap8[8] = {0, 249, 250, 251, 252, 253, 254, 255};
  for (int i = 0; i < 8; ++i) {
    uint32_t value = HostGfx_PixelValue(colours[i], format);
    tables->map8[i] = kMap8[i];
    tables->pixel16[i] = static_cast<uint16_t>(value);
    tables->pixel24[i][0] = static_cast<uint8_t>(value);
    tables->pixel24[i][1] = static_cast<uint8_t>(value >> 8);
    tables->pixel24[i][2] = static_cast<uint8_t>(value >> 16);
    tables->pixel24[i][3] = 0;
    tables->pixel32[i] = value;
  }
}

int HostGfx_BytesPerPixel(int depth) {
  switch (depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

namespace {

// One converted line per depth: a table lookup per pixel, no other branch.
void Line8(const HostPixelTables& t, const uint8_t* src, int width, uint8_t* dst) {
  for (int x = 0; x < width; ++x) dst[x] = t.map8[src[x] & 7];
}
void Line16(const HostPixelTables& t, const uint8_t* src, int width, uint8_t* dst) {
  for (int x = 0; x < width; ++x) std::memcpy(dst + 2 * x, &t.pixel16[src[x] & 7], 2);
}
void Line24(const HostPixelTables& t, const uint8_t* src, int width, uint8_t* dst) {
  for (int x = 0; x < width; ++x) std::memcpy(dst + 3 * x, t.pixel24[src[x] & 7], 3);
}
void Line32(const HostPixelTables& t, const uint8_t* src, int width, uint8_t* dst) {
  for (int x = 0; x < width; ++x) std::memcpy(dst + 4 * x, &t.pixel32[src[x] & 7], 4);
}

}  // namespace

bool HostGfx_ConvertFrame(const HostPixelTables& tables, int depth, const uint8_t* pixels, int width, int height,
                          int stride, int scanlinesMode, uint8_t* dst, int pitch) {
  void (*line)(const HostPixelTables&, const uint8_t*, int, uint8_t*);
  switch (depth) {
    case 8: line = Line8; break;
    case 15:
    case 16: line = Line16; pitch &= ~1; break;
    case 24: line = Line24; break;
    case 32: line = Line32; pitch &= ~3; break;
    default: return false;
  }
  const size_t lineBytes = static_cast<size_t>(width) * HostGfx_BytesPerPixel(depth);
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = pixels + static_cast<long>(y) * stride;
    if (scanlinesMode == 2) {
      // Line 2y takes source line y, and line 2y + 1 is a copy of it.
      uint8_t* out = dst + static_cast<long>(2 * y) * pitch;
      line(tables, source, width, out);
      std::memcpy(out + pitch, out, lineBytes);
    } else {
      line(tables, source, width, dst + static_cast<long>(y) * pitch);
    }
  }
  return true;
}
