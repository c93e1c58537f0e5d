// Screenshots: the frame buffer in the eight pure colours, written in the
// format the file extension names, and the error for paths that name none.
#include "frontend/zmScreenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "wxTestSupport.h"

namespace {

using vornTest::LogCapture;
using vornTest::ScratchDir;

// Every byte value appears, including those with the full-screen pixel base
// (128) and other high bits set.
std::vector<uint8_t> TestFrame(int width, int height) {
  std::vector<uint8_t> frame(size_t(width) * size_t(height));
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 37 + i / 640);
  return frame;
}

// `lines` image rows for each frame-buffer line.
void ExpectPureColours(const wxImage& image, const std::vector<uint8_t>& frame, int width, int height,
                       int lines = 1) {
  ASSERT_TRUE(image.IsOk());
  ASSERT_EQ(image.GetWidth(), width);
  ASSERT_EQ(image.GetHeight(), lines * height);
  int mismatches = 0;
  for (int y = 0; y < lines * height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t b = frame[size_t(y / lines) * size_t(width) + size_t(x)];
      const int r = (b & 1) ? 255 : 0, g = (b & 2) ? 255 : 0, bl = (b & 4) ? 255 : 0;
      if (image.GetRed(x, y) != r || image.GetGreen(x, y) != g || image.GetBlue(x, y) != bl) {
        if (++mismatches < 5) ADD_FAILURE() << "pixel " << x << "," << y << " of byte " << int(b);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

class Screenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { wxInitAllImageHandlers(); }
  ScratchDir dir;
  LogCapture log;
};

TEST_F(Screenshot, ImageHoldsThePureColoursWhateverTheHighBits) {
  std::vector<uint8_t> frame(256);
  for (int i = 0; i < 256; ++i) frame[size_t(i)] = uint8_t(i);
  ExpectPureColours(zmFrameBufferImage(frame.data(), 16, 16), frame, 16, 16);
  // White in full screen (pixel base 128) is still white.
  const uint8_t white = 128 | 7;
  const wxImage one = zmFrameBufferImage(&white, 1, 1);
  EXPECT_EQ(one.GetRed(0, 0), 255);
  EXPECT_EQ(one.GetGreen(0, 0), 255);
  EXPECT_EQ(one.GetBlue(0, 0), 255);
}

TEST_F(Screenshot, PngAndBmpFilesMatchTheFrameBufferPixelForPixel) {
  const int width = 640, height = 272;
  const std::vector<uint8_t> frame = TestFrame(width, height);
  const struct {
    const char* name;
    wxBitmapType type;
    std::string magic;
  } cases[] = {
      {"shot.png", wxBITMAP_TYPE_PNG, "\x89PNG"},
      {"shot.BMP", wxBITMAP_TYPE_BMP, "BM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const wxString path = dir / c.name;
    ASSERT_TRUE(zmSaveScreenshot(path, frame.data(), width, height));
    EXPECT_EQ(vornTest::ReadText(path.ToStdString()).substr(0, c.magic.size()), c.magic);
    ExpectPureColours(wxImage(path, c.type), frame, width, height, 2);  // as displayed: 640 x 544
  }
  EXPECT_EQ(log.CountLevel(wxLOG_Error), 0);
}

TEST_F(Screenshot, MonitorColoursTintEveryDoubledLine) {
  const uint8_t frame[2 * 8] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
  float amber[8][3];
  for (int c = 0; c < 8; ++c) amber[c][0] = amber[c][1] = amber[c][2] = 0;
  amber[7][0] = 1.0f, amber[7][1] = 0.5f;  // only white shows
  const wxImage image = zmScreenshotImage(frame, 8, 2, amber);
  ASSERT_EQ(image.GetHeight(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool white = frame[(y / 2) * 8 + x] == 7;
      EXPECT_EQ(image.GetRed(x, y), white ? 255 : 0) << x << "," << y;
      EXPECT_EQ(image.GetGreen(x, y), white ? 128 : 0) << x << "," << y;
      EXPECT_EQ(image.GetBlue(x, y), 0);
    }
}

// A failed save says why.
TEST_F(Screenshot, APathThatNamesNoWritableFormatFailsSayingWhy) {
  const std::vector<uint8_t> frame = TestFrame(640, 256);
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"shot", "the name has no extension to choose the image format by (.png, .bmp, ...)"},
      {"shot.nosuchformat", "no image format is known by the extension \".nosuchformat\""},
      {"missing/shot.png", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const wxString path = dir / c.name;
    SCOPED_TRACE(path.ToStdString());
    log.Clear();
    EXPECT_FALSE(zmSaveScreenshot(path, frame.data(), 640, 256));
    const std::vector<wxString> errors = log.Texts(wxLOG_Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith("Failed to save image\n\"" + path + "\"\n(")) << errors[0];
    EXPECT_TRUE(errors[0].Contains(c.why)) << errors[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
