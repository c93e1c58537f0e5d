// Pixel tables of the host display: how each of the eight BBC colours is
// written in the host's pixel format, and the conversion of a frame of BBC
// colour numbers into a host pixel buffer through those tables.
#pragma once

#include <cstdint>

// A host pixel format: bits per pixel (8, 15, 16, 24 or 32) and the channel masks.
struct HostPixelFormat {
  int depth = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
};

struct HostPixelTables {
  uint8_t map8[8];       // palette index of each colour on a 256-colour desktop
  uint16_t pixel16[8];   // 15- and 16-bit desktops
  uint8_t pixel24[8][4]; // the low three bytes, least significant first, of each 24-bit pixel
  uint32_t pixel32[8];   // 32-bit desktops
};

// Red, green and blue of each BBC colour, each 0.0 to 1.0.
using HostColours = float[8][3];

// Colour i has red = bit 0, green = bit 1, blue = bit 2.
void HostGfx_SetPureColours(HostColours colours);

// shift = zero bits below the lowest set bit, width = consecutive set bits from
// there; a zero mask gives 0 and 0.
void HostGfx_MaskShiftWidth(uint32_t mask, int* shift, int* width);

// The pixel value of one colour in the format's masks. Channels outside 0.0 to
// 1.0 are clamped; channels wider than 8 bits are scaled, so 1.0 sets every bit.
uint32_t HostGfx_PixelValue(const float rgb[3], const HostPixelFormat& format);

void HostGfx_ComputePixelTables(const HostColours colours, const HostPixelFormat& format, HostPixelTables* tables);

// Bytes one pixel of the given depth takes; 0 for a depth nothing is drawn in.
int HostGfx_BytesPerPixel(int depth);

// Converts a frame (one byte per pixel, low three bits the colour) into dst,
// pitch bytes per line. scanlinesMode 2 writes every source line twice, so dst
// needs 2 * height lines then, height lines otherwise. The pitch is rounded down
// to the pixel size's alignment as the surface would be. Returns false (and
// draws nothing) for a depth without a table.
bool HostGfx_ConvertFrame(const HostPixelTables& tables, int depth, const uint8_t* pixels, int width, int height,
                          int stride, int scanlinesMode, uint8_t* dst, int pitch);
