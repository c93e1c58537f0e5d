// The centred 800 x 600 full-screen composition and the aspect-kept fit.
#include "host/hostFullScreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kScreenBytes = kFullScreenWidth * kFullScreenHeight;

std::vector<uint8_t> Frame(int width, int height, uint8_t base) {
  std::vector<uint8_t> f(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) f[y * width + x] = static_cast<uint8_t>(base + ((x + y) & 7));
  return f;
}

uint8_t At(const std::vector<uint8_t>& screen, int x, int y) { return screen[y * kFullScreenWidth + x]; }

// Two consecutive interlaced frames of 256 lines land on lines 44, 46, ... and 45, 47, ...
TEST(HostFullScreen, InterlacedFieldsTakeAlternateLines) {
  std::vector<uint8_t> screen(kScreenBytes, 0);
  const auto even = Frame(640, 256, 128);
  std::vector<uint8_t> odd(640 * 256, 135);
  HostGfx_ComposeFullScreen(screen.data(), even.data(), 640, 256, 640, 1, false);
  HostGfx_ComposeFullScreen(screen.data(), odd.data(), 640, 256, 640, 1, true);
  for (int j = 0; j < 256; ++j) {
    EXPECT_EQ(At(screen, 80 + 3, 44 + 2 * j), even[j * 640 + 3]) << j;
    EXPECT_EQ(At(screen, 80 + 3, 45 + 2 * j), 135) << j;
  }
  EXPECT_EQ(At(screen, 100, 43), 0);
  EXPECT_EQ(At(screen, 100, 44 + 512), 0);
}

TEST(HostFullScreen, SingleLinesKeepWhatIsBetween) {
  std::vector<uint8_t> screen(kScreenBytes, 0x55);
  const auto frame = Frame(640, 256, 128);
  HostGfx_ComposeFullScreen(screen.data(), frame.data(), 640, 256, 640, 0, true);  // the field does not matter here
  for (int j = 0; j < 256; ++j) {
    EXPECT_EQ(At(screen, 80, 44 + 2 * j), frame[j * 640]);
    EXPECT_EQ(At(screen, 80, 45 + 2 * j), 0x55);
  }
}

TEST(HostFullScreen, DoubleLinesRepeatEachSourceLine) {
  std::vector<uint8_t> screen(kScreenBytes, 0);
  const auto frame = Frame(640, 256, 128);
  HostGfx_ComposeFullScreen(screen.data(), frame.data(), 640, 256, 640, 2, true);
  for (int j = 0; j < 256; ++j)
    for (int x : {0, 1, 639}) {
      EXPECT_EQ(At(screen, 80 + x, 44 + 2 * j), frame[j * 640 + x]);
      EXPECT_EQ(At(screen, 80 + x, 45 + 2 * j), frame[j * 640 + x]);
    }
}

TEST(HostFullScreen, FrameIsCentredByColumn) {
  std::vector<uint8_t> screen(kScreenBytes, 0);
  const auto frame = Frame(640, 256, 128);
  HostGfx_ComposeFullScreen(screen.data(), frame.data(), 640, 256, 640, 2, false);
  EXPECT_EQ(At(screen, 79, 100), 0);
  EXPECT_EQ(At(screen, 80, 100), frame[28 * 640 + 0]);
  EXPECT_EQ(At(screen, 719, 100), frame[28 * 640 + 639]);
  EXPECT_EQ(At(screen, 720, 100), 0);
  // An odd width: 401 pixels start at column 400 - 200.
  std::vector<uint8_t> screen2(kScreenBytes, 0);
  const auto narrow = Frame(401, 10, 128);
  HostGfx_ComposeFullScreen(screen2.data(), narrow.data(), 401, 10, 401, 0, false);
  EXPECT_EQ(At(screen2, 199, 290), 0);
  EXPECT_EQ(At(screen2, 200, 290), narrow[0]);
}

TEST(HostFullScreen, StrideIsHonoured) {
  std::vector<uint8_t> screen(kScreenBytes, 0);
  std::vector<uint8_t> frame(8 * 2, 0);
  frame[0] = 129;  // line 0, column 0
  frame[8] = 130;  // line 1, column 0 (stride 8, width 4)
  HostGfx_ComposeFullScreen(screen.data(), frame.data(), 4, 2, 8, 0, false);
  EXPECT_EQ(At(screen, 398, 298), 129);
  EXPECT_EQ(At(screen, 398, 300), 130);
}

// A frame larger than the 800 x 300 the picture has room for is cut off at
// the edges instead of being written past the image.
TEST(HostFullScreen, OversizedFramesAreCutNotOverrun) {
  std::vector<uint8_t> screen(kScreenBytes + 4096, 0);
  const auto frame = Frame(900, 320, 128);
  HostGfx_ComposeFullScreen(screen.data() + 2048, frame.data(), 900, 320, 900, 2, false);
  for (int i = 0; i < 2048; ++i) {
    ASSERT_EQ(screen[i], 0) << "before the image at " << i;
    ASSERT_EQ(screen[2048 + kScreenBytes + i], 0) << "after the image at " << i;
  }
  std::vector<uint8_t> image(screen.begin() + 2048, screen.begin() + 2048 + kScreenBytes);
  // First line is 300 - 320 = -20, first column 400 - 450 = -50: screen (0,0)
  // shows source line 10, column 50.
  EXPECT_EQ(At(image, 0, 0), frame[10 * 900 + 50]);
  EXPECT_EQ(At(image, 799, 599), frame[309 * 900 + 849]);
}

struct FitCase {
  int sw, sh, tw, th;
  HostRect expected;
};

TEST(HostFullScreen, FitKeepsTheAspect) {
  const FitCase cases[] = {
      {800, 600, 800, 600, {0, 0, 800, 600}},
      {800, 600, 1280, 1024, {0, 32, 1280, 960}},
      {800, 600, 1920, 1080, {240, 0, 1440, 1080}},
      {800, 600, 1, 1, {0, 0, 1, 1}},
      {800, 600, 0, 600, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    HostRect r = HostGfx_FitRect(c.sw, c.sh, c.tw, c.th);
    EXPECT_EQ(r.x, c.expected.x) << c.tw << "x" << c.th;
    EXPECT_EQ(r.y, c.expected.y) << c.tw << "x" << c.th;
    EXPECT_EQ(r.width, c.expected.width) << c.tw << "x" << c.th;
    EXPECT_EQ(r.height, c.expected.height) << c.tw << "x" << c.th;
  }
}

}  // namespace
