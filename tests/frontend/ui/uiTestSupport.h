// For the tests that build windows and menus: the toolkit started once per
// test program on the X display, and event pumping. Without a display the
// tests skip (scripts/test.sh runs them under a virtual X server).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/image.h>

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

}  // namespace vornUiTest

#define VORN_REQUIRE_DISPLAY()                                                                       \
  do {                                                                                               \
    if (!vornUiTest::StartToolkit())                                                                 \
      GTEST_SKIP() << "no X display could be opened: run under xvfb-run (scripts/test.sh does when " \
                      "DISPLAY is unset)";                                                           \
  } while (0)
