// Pixel tables of the host display for each desktop depth, and the frame
// conversion through them.
#include "host/hostPixelTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct MaskCase {
  uint32_t mask;
  int shift, width;
};

TEST(HostPixelTables, MaskShiftAndWidth) {
  const MaskCase cases[] = {{0xF800, 11, 5}, {0x07E0, 5, 6}, {0x001F, 0, 5}, {0x7C00, 10, 5},
                            {0xFF0000, 16, 8}, {0x0000FF, 0, 8}, {0x3FF00000, 20, 10}, {0, 0, 0},
                            {0xFF000000, 24, 8}};
  for (const MaskCase& c : cases) {
    int shift = -1, width = -1;
    HostGfx_MaskShiftWidth(c.mask, &shift, &width);
    EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
    EXPECT_EQ(width, c.width) << std::hex << c.mask;
  }
}

struct DesktopCase {
  const char* name;
  HostPixelFormat format;
};

const DesktopCase kDesktops[] = {
    {"15-bit 555", {15, 0x7C00, 0x03E0, 0x001F}},
    {"16-bit 565", {16, 0xF800, 0x07E0, 0x001F}},
    {"24-bit BGR bytes", {24, 0xFF0000, 0x00FF00, 0x0000FF}},
    {"24-bit RGB bytes", {24, 0x0000FF, 0x00FF00, 0xFF0000}},
    {"32-bit xRGB", {32, 0x00FF0000, 0x0000FF00, 0x000000FF}},
    {"32-bit 10-bit channels", {32, 0x3FF00000, 0x000FFC00, 0x000003FF}},
};

// With the pure colours every colour is the OR of the masks of its channels,
// whatever the depth: white sets every bit of the three masks.
TEST(HostPixelTables, PureColoursFillWholeMasksAtEveryDepth) {
  HostColours pure;
  HostGfx_SetPureColours(pure);
  for (const DesktopCase& d : kDesktops) {
    HostPixelTables t;
    HostGfx_ComputePixelTables(pure, d.format, &t);
    for (int i = 0; i < 8; ++i) {
      uint32_t expected = ((i & 1) ? d.format.redMask : 0) | ((i & 2) ? d.format.greenMask : 0) |
                          ((i & 4) ? d.format.blueMask : 0);
      EXPECT_EQ(t.pixel32[i], expected) << d.name << " colour " << i;
      EXPECT_EQ(t.pixel16[i], static_cast<uint16_t>(expected)) << d.name << " colour " << i;
      EXPECT_EQ(t.pixel24[i][0], expected & 0xFF) << d.name;
      EXPECT_EQ(t.pixel24[i][1], (expected >> 8) & 0xFF) << d.name;
      EXPECT_EQ(t.pixel24[i][2], (expected >> 16) & 0xFF) << d.name;
    }
  }
}

TEST(HostPixelTables, Map8IsTheFixedPaletteEntries) {
  HostColours pure;
  HostGfx_SetPureColours(pure);
  HostPixelTables t;
  HostGfx_ComputePixelTables(pure, {8, 0, 0, 0}, &t);
  const uint8_t expected[8] = {0, 249, 250, 251, 252, 253, 254, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.map8[i], expected[i]);
}

// The green monitor's white is 0.2, 0.9, 0.1: 51, 229, 25 as 8-bit values
// (truncated), then cut to the width of each mask.
TEST(HostPixelTables, GreenMonitorWhite) {
  const float white[3] = {0.2f, 0.9f, 0.1f};
  const float black[3] = {0.0f, 0.0f, 0.0f};
  struct Case {
    HostPixelFormat format;
    uint32_t expected;
  };
  const Case cases[] = {
      {{32, 0xFF0000, 0xFF00, 0xFF}, (51u << 16) | (229u << 8) | 25u},
      {{16, 0xF800, 0x07E0, 0x001F}, ((51u >> 3) << 11) | ((229u >> 2) << 5) | (25u >> 3)},
      {{15, 0x7C00, 0x03E0, 0x001F}, ((51u >> 3) << 10) | ((229u >> 3) << 5) | (25u >> 3)},
      {{24, 0x0000FF, 0x00FF00, 0xFF0000}, 51u | (229u << 8) | (25u << 16)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostGfx_PixelValue(white, c.format), c.expected) << c.format.depth;
    EXPECT_EQ(HostGfx_PixelValue(black, c.format), 0u) << c.format.depth;
  }
}

TEST(HostPixelTables, ChannelsOutsideRangeAreClamped) {
  const HostPixelFormat format{32, 0xFF0000, 0xFF00, 0xFF};
  const float wild[3] = {1.5f, -0.25f, 1.0f};
  EXPECT_EQ(HostGfx_PixelValue(wild, format), 0xFF00FFu);
}

std::vector<uint8_t> TestFrame() {
  // 4 x 2: colours 0..3 on the first line, 4..7 on the second.
  return {0, 1, 2, 3, 4, 5, 6, 7};
}

TEST(HostPixelTables, ConvertsEachDepthThroughItsTable) {
  HostColours pure;
  HostGfx_SetPureColours(pure);
  const auto frame = TestFrame();
  for (const DesktopCase& d : kDesktops) {
    HostPixelTables t;
    HostGfx_ComputePixelTables(pure, d.format, &t);
    const int bpp = HostGfx_BytesPerPixel(d.format.depth);
    const int pitch = 4 * bpp + 8;
    std::vector<uint8_t> dst(pitch * 2, 0xEE);
    ASSERT_TRUE(HostGfx_ConvertFrame(t, d.format.depth, frame.data(), 4, 2, 4, 0, dst.data(), pitch));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint8_t* p = dst.data() + y * pitch + x * bpp;
        uint32_t value = 0;
        for (int b = 0; b < bpp; ++b) value |= uint32_t{p[b]} << (8 * b);
        EXPECT_EQ(value, t.pixel32[y * 4 + x] & (bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1)) << d.name;
      }
    // Padding beyond each line is not touched.
    EXPECT_EQ(dst[4 * bpp], 0xEE) << d.name;
  }
}

TEST(HostPixelTables, DoubleScanlinesWriteEachLineTwice) {
  HostColours pure;
  HostGfx_SetPureColours(pure);
  HostPixelTables t;
  HostGfx_ComputePixelTables(pure, {8, 0, 0, 0}, &t);
  const auto frame = TestFrame();
  std::vector<uint8_t> dst(4 * 4, 0xEE);
  ASSERT_TRUE(HostGfx_ConvertFrame(t, 8, frame.data(), 4, 2, 4, 2, dst.data(), 4));
  const std::vector<uint8_t> expected = {0, 249, 250, 251, 0, 249, 250, 251, 252, 253, 254, 255, 252, 253, 254, 255};
  EXPECT_EQ(dst, expected);
}

TEST(HostPixelTables, PitchIsRoundedToThePixelAlignment) {
  HostColours pure;
  HostGfx_SetPureColours(pure);
  const auto frame = TestFrame();
  HostPixelTables t;
  HostGfx_ComputePixelTables(pure, {32, 0xFF0000, 0xFF00, 0xFF}, &t);
  // A 32-bit surface reporting 18 bytes per line is laid out 16 bytes apart.
  std::vector<uint8_t> dst(18 * 2, 0);
  ASSERT_TRUE(HostGfx_ConvertFrame(t, 32, frame.data(), 4, 2, 4, 0, dst.data(), 18));
  uint32_t secondLineFirst = dst[16] | (dst[17] << 8) | (dst[18] << 16);
  EXPECT_EQ(secondLineFirst, t.pixel32[4] & 0xFFFFFF);
}

TEST(HostPixelTables, UnknownDepthDrawsNothing) {
  HostColours pure;
  HostGfx_SetPureColours(pure);
  HostPixelTables t;
  HostGfx_ComputePixelTables(pure, {12, 0xF00, 0xF0, 0xF}, &t);
  const auto frame = TestFrame();
  std::vector<uint8_t> dst(64, 0xEE);
  EXPECT_FALSE(HostGfx_ConvertFrame(t, 12, frame.data(), 4, 2, 4, 0, dst.data(), 16));
  EXPECT_EQ(dst, std::vector<uint8_t>(64, 0xEE));
}

}  // namespace
