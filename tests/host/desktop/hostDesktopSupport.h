// Helpers for the tests that need an X display: the toolkit started once per
// test program, event pumping, reading the screen back and synthetic keys.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace vornHostTest {

// Starts the toolkit on $DISPLAY; false when there is none.
inline bool StartToolkit() {
  static const bool started = [] {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    static int argc = 1;
    static char name[] = "vorn-host-test";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  return started;
}

inline Display* X11() {
  wxDisplayInfo info = wxGetDisplayInfo();
  return info.type == wxDisplayX11 ? static_cast<Display*>(info.dpy) : nullptr;
}

// Handles pending events until done() holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 2000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    wxTheApp->Yield(true);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

inline void Pump(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The colour of one pixel on the screen, as the X server holds it.
inline Rgb ScreenPixel(int x, int y) {
  Display* dpy = X11();
  XSync(dpy, False);
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return {-1, -1, -1};
  unsigned long pixel = XGetPixel(image, 0, 0);
  auto channel = [pixel](unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1)) mask >>= 1, ++shift;
    return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
  };
  Rgb rgb{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
  XDestroyImage(image);
  return rgb;
}

inline bool HaveXdotool() { return std::system("xdotool --version >/dev/null 2>&1") == 0; }

// Runs xdotool with the given arguments (synthetic X input).
inline bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace vornHostTest

#define VORN_REQUIRE_DISPLAY()                                                                    \
  do {                                                                                            \
    if (!vornHostTest::StartToolkit() || !vornHostTest::X11())                                    \
      GTEST_SKIP() << "needs an X display: run under xvfb-run (scripts/test.sh does when DISPLAY " \
                      "is unset)";                                                                \
  } while (0)
