// The monitor palettes: pure colours on the colour monitor, the luminance in
// the monitor's tint on the others.
#include <gtest/gtest.h>

#include "frontend/zmMonitorPalette.h"

namespace {

struct PaletteCase {
  int monitorType;
  int colour;
  float red, green, blue;
};

class MonitorPaletteTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(MonitorPaletteTest, GivesTheColoursOfTheMonitor) {
  const PaletteCase& c = GetParam();
  float palette[8][3];
  zmMonitorPalette(c.monitorType, palette);
  EXPECT_FLOAT_EQ(palette[c.colour][0], c.red);
  EXPECT_FLOAT_EQ(palette[c.colour][1], c.green);
  EXPECT_FLOAT_EQ(palette[c.colour][2], c.blue);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, MonitorPaletteTest,
    ::testing::Values(PaletteCase{0, 0, 0, 0, 0}, PaletteCase{0, 1, 1, 0, 0}, PaletteCase{0, 6, 0, 1, 1},
                      PaletteCase{0, 7, 1, 1, 1},
                      PaletteCase{1, 7, 1, 1, 1}, PaletteCase{1, 2, 0.59f, 0.59f, 0.59f},
                      PaletteCase{2, 7, 1, 0.8f, 0.1f}, PaletteCase{3, 7, 0.2f, 0.9f, 0.1f},
                      PaletteCase{3, 0, 0, 0, 0},
                      // Pure blue is 0.11 of the tint.
                      PaletteCase{2, 4, 0.11f, 0.11f * 0.8f, 0.11f * 0.1f},
                      // Types outside 0 to 3 show the pure colours.
                      PaletteCase{7, 5, 1, 0, 1}, PaletteCase{-1, 3, 1, 1, 0}));

}  // namespace
