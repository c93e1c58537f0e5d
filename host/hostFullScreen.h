// The full-screen picture: frames are composed into a fixed 800 x 600 image of
// palette bytes, centred, with each source line taking two screen lines
// (doubled, or single lines with black between, or the two interlaced fields),
// and that image is then shown scaled to the screen with its aspect kept.
#pragma once

#include <cstdint>

constexpr int kFullScreenWidth = 800;
constexpr int kFullScreenHeight = 600;

// Writes one frame into screen (kFullScreenWidth x kFullScreenHeight bytes).
// The first line is 300 - height (one lower on the odd interlace field in
// mode 1), the first column 400 - width / 2. Lines the mode does not write keep
// what they held. Parts of a frame larger than 800 x 300 fall outside the
// image and are cut off.
void HostGfx_ComposeFullScreen(uint8_t* screen, const uint8_t* pixels, int width, int height, int stride,
                               int scanlinesMode, bool interlaceField);

struct HostRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of the source's aspect that fits in the target, centred.
HostRect HostGfx_FitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
