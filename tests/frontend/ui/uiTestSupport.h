// For the tests that build windows and menus: the toolkit started once per
// test program on the X display, event pumping, a log target that records
// what is logged, and a hook that answers modal dialogs instead of showing
// them. Without a display the tests skip (scripts/test.sh runs them under a
// virtual X server).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "fileTestSupport.h"

namespace vornUiTest {

// Starts the toolkit on $DISPLAY; false when there is none.
inline bool StartToolkit() {
  static const bool started = [] {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    static int argc = 1;
    static char name[] = "vorn-ui-test";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
    wxInitAllImageHandlers();
    return true;
  }();
  return started;
}

// Handles pending events until done() holds or the time runs out.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 2000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

inline void Pump(int milliseconds) { PumpUntil([] { return false; }, milliseconds); }

// Records every message logged while it exists (errors, warnings and
// messages), so that nothing pops up and the tests can look.
class LogRecorder : public wxLog {
 public:
  struct Entry {
    wxLogLevel level;
    wxString text;
  };
  LogRecorder() : previous_(wxLog::SetActiveTarget(this)) {}
  ~LogRecorder() override { wxLog::SetActiveTarget(previous_); }
  std::vector<wxString> Texts(wxLogLevel level) const {
    std::vector<wxString> texts;
    for (const Entry& e : entries_)
      if (e.level == level) texts.push_back(e.text);
    return texts;
  }
  void Clear() { entries_.clear(); }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
    if (level <= wxLOG_Info) entries_.push_back({level, text});
  }

 private:
  wxLog* previous_;
  std::vector<Entry> entries_;
};

// Answers every modal dialog (message boxes and file dialogs included) with
// what `answer` returns for it, instead of showing it.
class DialogAnswerer : public wxModalDialogHook {
 public:
  explicit DialogAnswerer(std::function<int(wxDialog*)> answer) : answer_(std::move(answer)) { Register(); }
  ~DialogAnswerer() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override { return answer_(dialog); }
  void Exit(wxDialog*) override {}

 private:
  std::function<int(wxDialog*)> answer_;
};

// The pixels of a rectangle of the screen as the X server holds them
// (0xRRGGBB), row by row, the rectangle cut to the screen; empty without an
// X display.
inline std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  const wxDisplayInfo info = wxGetDisplayInfo();
  if (info.type != wxDisplayX11 || !info.dpy) return pixels;
  auto* dpy = static_cast<Display*>(info.dpy);
  const int screenWidth = DisplayWidth(dpy, DefaultScreen(dpy)), screenHeight = DisplayHeight(dpy, DefaultScreen(dpy));
  if (x < 0) width += x, x = 0;
  if (y < 0) height += y, y = 0;
  width = std::min(width, screenWidth - x);
  height = std::min(height, screenHeight - y);
  if (width < 1 || height < 1) return pixels;
  XSync(dpy, False);
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (!mask) return 0u;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return unsigned(((pixel & mask) >> shift) * 255 / (mask >> shift));
  };
  pixels.reserve(size_t(width) * size_t(height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      pixels.push_back(channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                       channel(pixel, image->blue_mask));
    }
  XDestroyImage(image);
  return pixels;
}

}  // namespace vornUiTest

#define VORN_REQUIRE_DISPLAY()                                                                       \
  do {                                                                                               \
    if (!vornUiTest::StartToolkit())                                                                 \
      GTEST_SKIP() << "no X display could be opened: run under xvfb-run (scripts/test.sh does when " \
                      "DISPLAY is unset)";                                                           \
  } while (0)
