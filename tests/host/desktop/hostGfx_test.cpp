// The host display on a real (virtual) X display: frames are presented into a
// window and read back from the screen.
#include "host/hostGfx.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <vector>

#include "host/hostFullScreen.h"
#include "hostDesktopSupport.h"

namespace {

using vornHostTest::Rgb;

Rgb Pure(int colour) { return {(colour & 1) ? 255 : 0, (colour & 2) ? 255 : 0, (colour & 4) ? 255 : 0}; }

// Eight vertical bars, colour 0 to 7 from left to right, plus the pixel base.
std::vector<uint8_t> Bars(int width, int height, uint8_t base = 0) {
  std::vector<uint8_t> f(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) f[y * width + x] = static_cast<uint8_t>(base | (x * 8 / width));
  return f;
}

std::vector<uint8_t> Filled(int width, int height, uint8_t value) {
  return std::vector<uint8_t>(static_cast<size_t>(width) * height, value);
}

class HostGfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORN_REQUIRE_DISPLAY();
    frame_ = new wxFrame(nullptr, wxID_ANY, "vorn host display test", wxPoint(0, 0), wxDefaultSize);
    display_ = new wxWindow(frame_, wxID_ANY);
    display_->SetBackgroundColour(wxColour(30, 60, 90));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(display_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    frame_->SetClientSize(640, 512);
    frame_->Show();
    ASSERT_TRUE(vornHostTest::PumpUntil([&] { return display_->IsShownOnScreen(); }));
    vornHostTest::Pump(200);
    ASSERT_EQ(display_->GetClientSize(), wxSize(640, 512));
    gfx_ = HostGfx_Start(frame_, display_);
    ASSERT_NE(gfx_, nullptr);
  }

  void TearDown() override {
    HostGfx_Stop(gfx_);
    if (frame_) frame_->Destroy();
    if (wxTheApp) vornHostTest::Pump(50);
  }

  void Present(const std::vector<uint8_t>& f, int width, int height) {
    HostGfx_Present(gfx_, f.data(), width, height, width);
    vornHostTest::Pump(30);
  }

  // The colour at a point of the display window's client area.
  Rgb At(int x, int y) {
    wxPoint p = display_->ClientToScreen(wxPoint(x, y));
    return vornHostTest::ScreenPixel(p.x, p.y);
  }

  // Bar i's colour as shown, 640 pixels wide in the window.
  Rgb Bar(int i, int y = 256) { return At(i * 80 + 40, y); }

  wxFrame* frame_ = nullptr;
  wxWindow* display_ = nullptr;
  HostGfxState* gfx_ = nullptr;
};

TEST_F(HostGfxTest, FirstPresentRestartsAndIsNotShownTheSecondIs) {
  EXPECT_FALSE(HostGfx_IsRunning(gfx_));
  EXPECT_EQ(HostGfx_GetBackBufferCount(gfx_), 0);
  EXPECT_GT(HostGfx_BytesPerPixel(HostGfx_GetPixelFormat(gfx_).depth), 0);

  const auto bars = Bars(320, 256);
  Present(bars, 320, 256);
  EXPECT_TRUE(HostGfx_IsRunning(gfx_));
  EXPECT_EQ(HostGfx_GetBackBufferCount(gfx_), 3);
  EXPECT_NE(Bar(1), Pure(1)) << "the first frame after a start must not be shown";

  Present(bars, 320, 256);
  // Scaled to the 640 x 512 window: every bar twice as wide, every line twice as high.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Bar(i, 10), Pure(i)) << "bar " << i;
    EXPECT_EQ(Bar(i, 500), Pure(i)) << "bar " << i;
  }
  EXPECT_EQ(At(79, 300), Pure(0));
  EXPECT_EQ(At(80, 300), Pure(1));
}

TEST_F(HostGfxTest, FrameOfAnotherSizeIsDroppedThenShown) {
  const auto bars = Bars(320, 256);
  Present(bars, 320, 256);
  Present(bars, 320, 256);
  ASSERT_EQ(Bar(2), Pure(2));

  const auto blue = Filled(160, 128, 4);
  Present(blue, 160, 128);
  EXPECT_EQ(Bar(2), Pure(2)) << "a frame of a new size restarts the display and is dropped";
  Present(blue, 160, 128);
  EXPECT_EQ(Bar(2), Pure(4));
  EXPECT_EQ(At(639, 511), Pure(4));

  // Another height only: dropped again, then shown.
  const auto red = Filled(160, 100, 1);
  Present(red, 160, 100);
  EXPECT_EQ(At(5, 5), Pure(4));
  Present(red, 160, 100);
  EXPECT_EQ(At(5, 5), Pure(1));
}

TEST_F(HostGfxTest, DoubleScanlinesRestartAndShowEachLineTwice) {
  // 320 x 128, line y red when even, green when odd.
  std::vector<uint8_t> lines(320 * 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 320; ++x) lines[y * 320 + x] = (y & 1) ? 2 : 1;
  Present(lines, 320, 128);
  Present(lines, 320, 128);
  // Single: 128 lines in 512 window lines, four window lines per source line.
  EXPECT_EQ(At(100, 0), Pure(1));
  EXPECT_EQ(At(100, 4), Pure(2));

  HostGfx_SetScanlinesMode(gfx_, 2);
  EXPECT_FALSE(HostGfx_IsRunning(gfx_));
  const auto white = Filled(320, 128, 7);
  Present(white, 320, 128);
  EXPECT_EQ(At(100, 4), Pure(2)) << "the frame after the change is dropped";
  Present(lines, 320, 128);
  // Double: 256 buffer lines in 512 window lines; each source line still takes four.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(At(100, y), Pure((y / 4) % 2 ? 2 : 1)) << "window line " << y;
}

// The monitor palette reaches the windowed picture through the pixel tables.
TEST_F(HostGfxTest, MonitorPaletteColoursTheWindowedPicture) {
  HostColours green;
  for (int c = 0; c < 8; ++c) {
    float l = 0.3f * (c & 1) + 0.59f * ((c >> 1) & 1) + 0.11f * ((c >> 2) & 1);
    green[c][0] = l * 0.2f;
    green[c][1] = l * 0.9f;
    green[c][2] = l * 0.1f;
  }
  HostGfx_SetPalette(gfx_, green);
  const auto bars = Bars(320, 256);
  Present(bars, 320, 256);
  Present(bars, 320, 256);
  // White is 0.2, 0.9, 0.1: 51, 229, 25 cut to the width of each channel of
  // the window's format, as the X server then reports it.
  const HostPixelFormat format = HostGfx_GetPixelFormat(gfx_);
  auto shown = [](int v, uint32_t mask) {
    int shift, width;
    HostGfx_MaskShiftWidth(mask, &shift, &width);
    return (v >> (8 - width)) * 255 / ((1 << width) - 1);
  };
  EXPECT_EQ(Bar(7), (Rgb{shown(51, format.redMask), shown(229, format.greenMask), shown(25, format.blueMask)}));
  EXPECT_EQ(Bar(0), (Rgb{0, 0, 0}));
}

TEST_F(HostGfxTest, RedrawShowsTheLastFrameAgain) {
  const auto bars = Bars(320, 256);
  Present(bars, 320, 256);
  Present(bars, 320, 256);
  {
    wxClientDC dc(display_);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, 640, 512);
  }
  vornHostTest::Pump(30);
  ASSERT_EQ(Bar(7), Pure(0));
  HostGfx_Redraw(gfx_);
  vornHostTest::Pump(30);
  EXPECT_EQ(Bar(7), Pure(7));
  EXPECT_EQ(Bar(3), Pure(3));

  // An empty client area (as when minimised) draws nothing and does no harm.
  display_->SetSize(0, 0);
  HostGfx_Redraw(gfx_);
  HostGfx_Present(gfx_, bars.data(), 320, 256, 320);
}

// The monitor palette applies in full screen too: here colour i shows as
// pure colour 7 - i, so a picture in the pure colours would fail.
TEST_F(HostGfxTest, FullScreenShowsTheMonitorPaletteCentredWithAspectKept) {
  HostColours reversed;
  for (int c = 0; c < 8; ++c)
    for (int channel = 0; channel < 3; ++channel) reversed[c][channel] = ((7 - c) >> channel) & 1 ? 1.0f : 0.0f;
  HostGfx_SetPalette(gfx_, reversed);
  HostGfx_SetScanlinesMode(gfx_, 2);
  HostGfx_SetFullScreen(gfx_, true, 75);
  EXPECT_FALSE(HostGfx_IsFullScreen(gfx_)) << "the change takes effect at the next present";

  const auto windowedFrame = Bars(320, 256);
  Present(windowedFrame, 320, 256);  // restarts full screen, not shown
  ASSERT_TRUE(HostGfx_IsFullScreen(gfx_));
  EXPECT_TRUE(frame_->IsFullScreen());
  vornHostTest::Pump(300);  // the frame grows to the screen

  const auto bars = Bars(320, 256, 128);
  Present(bars, 320, 256);
  Present(bars, 320, 256);
  const wxSize client = display_->GetClientSize();
  HostRect picture = HostGfx_FitRect(kFullScreenWidth, kFullScreenHeight, client.GetWidth(), client.GetHeight());
  auto onScreen = [&](double x800, double y600) {
    return At(picture.x + static_cast<int>(x800 * picture.width / kFullScreenWidth),
              picture.y + static_cast<int>(y600 * picture.height / kFullScreenHeight));
  };
  // The 320-pixel frame spans columns 240 to 559 and lines 44 to 555 of the picture.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(onScreen(240 + i * 40 + 20, 300), Pure(7 - i)) << "bar " << i;
  // Around the frame the picture holds colour 0, in the palette's colour.
  EXPECT_EQ(onScreen(230, 300), Pure(7));
  EXPECT_EQ(onScreen(400, 30), Pure(7));

  // A different refresh rate restarts too; leaving full screen restores the window.
  HostGfx_SetFullScreen(gfx_, true, 60);
  EXPECT_FALSE(HostGfx_IsFullScreen(gfx_));
  HostGfx_SetFullScreen(gfx_, false, 0);
  EXPECT_FALSE(frame_->IsFullScreen());
  Present(windowedFrame, 320, 256);
  Present(windowedFrame, 320, 256);
  EXPECT_FALSE(HostGfx_IsFullScreen(gfx_));
  EXPECT_TRUE(HostGfx_IsRunning(gfx_));
}

// With the shape kept, the picture (a 320 x 136 frame: 320 by 272 at its
// natural size) is as large as the window allows, centred between black
// bars: at the sides of a wide window, above and below in a tall one.
TEST_F(HostGfxTest, KeepingTheAspectLeavesBlackBarsInWideAndTallWindows) {
  HostGfx_SetKeepAspect(gfx_, true);
  const auto white = Filled(320, 136, 7);
  const struct {
    int width, height;
    HostRect picture;  // where the picture lies
  } shapes[] = {
      {800, 400, {165, 0, 470, 400}},  // 400 * 320 / 272 = 470 wide
      {400, 600, {0, 130, 400, 340}},  // 400 * 272 / 320 = 340 high
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    frame_->SetClientSize(shape.width, shape.height);
    ASSERT_TRUE(vornHostTest::PumpUntil([&] { return display_->GetClientSize() == wxSize(shape.width, shape.height); }));
    Present(white, 320, 136);
    Present(white, 320, 136);
    const HostRect& p = shape.picture;
    EXPECT_EQ(At(p.x + 2, p.y + 2), Pure(7));
    EXPECT_EQ(At(p.x + p.width - 3, p.y + p.height - 3), Pure(7));
    EXPECT_EQ(At(shape.width / 2, shape.height / 2), Pure(7));
    if (p.x > 0) {
      EXPECT_EQ(At(p.x - 3, shape.height / 2), Pure(0)) << "left bar";
      EXPECT_EQ(At(p.x + p.width + 2, shape.height / 2), Pure(0)) << "right bar";
      EXPECT_EQ(At(2, 2), Pure(0));
    } else {
      EXPECT_EQ(At(shape.width / 2, p.y - 3), Pure(0)) << "bar above";
      EXPECT_EQ(At(shape.width / 2, p.y + p.height + 2), Pure(0)) << "bar below";
      EXPECT_EQ(At(2, 2), Pure(0));
    }
  }
  // Off, the picture fills the window again.
  HostGfx_SetKeepAspect(gfx_, false);
  Present(white, 320, 136);
  EXPECT_EQ(At(2, 2), Pure(7));
}

TEST(HostGfx, StartNeedsBothWindows) {
  EXPECT_EQ(HostGfx_Start(nullptr, nullptr), nullptr);
  HostGfx_Stop(nullptr);
  HostGfx_Present(nullptr, nullptr, 0, 0, 0);
  EXPECT_FALSE(HostGfx_IsFullScreen(nullptr));
}

}  // namespace
