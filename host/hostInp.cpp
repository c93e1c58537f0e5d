// Host keyboard input on wxWidgets. Where the display is an X server the
// snapshot is the server's own state of every physical key (XQueryKeymap), the
// nearest equivalent of reading the keyboard device: nothing a menu, a
// mnemonic or a focused control does can hide a key from it. Elsewhere an
// event filter sees each key event of the window before any handler runs.
// Either way keys are named by their hardware key code, never by the
// character the layout gives them. The server's state is asked for at most
// once per kQueryIntervalNs of host time: each query is a round trip to the
// server, and an unthrottled machine polls thousands of times a second.
//
// A key pressed and let go of between two polls shows down at the next poll,
// once, with either source, so that a short tap is never lost.
//
// Knowingly different from a keyboard device: key events lose the releases
// of keys held while a menu opens or the window loses the focus, so the event
// source lets go of every key at those moments instead of keeping them down.
#include "host/hostInp.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <memory>

#include "host/hostKeyCodes.h"
#include "host/hostTrace.h"

namespace {

// 5 ms: well inside the 10 ms in which the machine's OS scans its keyboard.
constexpr int64_t kQueryIntervalNs = 5000000;

int64_t NowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

wxWindow* TopLevelOf(wxObject* object) {
  auto* window = wxDynamicCast(object, wxWindow);
  return window ? wxGetTopLevelParent(window) : nullptr;
}

class KeyEventFilter : public wxEventFilter {
 public:
  explicit KeyEventFilter(wxWindow* window) : topLevel_(wxGetTopLevelParent(window)) {
    std::memset(keys_, 0, sizeof keys_);
  }

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) {
      if (TopLevelOf(event.GetEventObject()) == topLevel_) {
        auto& key = static_cast<wxKeyEvent&>(event);
        int code = HostInp_ScanCodeFromX11Keycode(key.GetRawKeyFlags());
        if (code >= 0) {
          keys_[code] = type == wxEVT_KEY_DOWN ? 0x80 : 0;
          pressed_[code] |= keys_[code];
        }
      }
    } else if (type == wxEVT_MENU_OPEN) {
      ReleaseAll();
    } else if (type == wxEVT_ACTIVATE_APP || type == wxEVT_ACTIVATE) {
      auto& activate = static_cast<wxActivateEvent&>(event);
      if (!activate.GetActive() && (type == wxEVT_ACTIVATE_APP || TopLevelOf(event.GetEventObject()) == topLevel_))
        ReleaseAll();
    }
    return Event_Skip;  // never swallow: menus and controls still get their keys
  }

  // The keys down now, and those pressed since the last call even if let go
  // of again, so that a tap between two polls is seen once.
  void TakeKeys(uint8_t (&keys)[256]) {
    for (int code = 0; code < 256; ++code) keys[code] = keys_[code] | pressed_[code];
    std::memset(pressed_, 0, sizeof pressed_);
  }

 private:
  void ReleaseAll() {
    std::memset(keys_, 0, sizeof keys_);
    std::memset(pressed_, 0, sizeof pressed_);
  }

  wxWindow* topLevel_;
  uint8_t keys_[256];
  uint8_t pressed_[256] = {};
};

// The X server's keyboard is read between run slices, and a key pressed and
// let go of in between would never be seen down: the window's key presses
// are noted too, and a press that no read of the server's keyboard saw shows
// the key down at the next read, once. A read that saw the key down covers
// the press until its release event (the events arrive late, after the
// reads of a run slice).
class KeyPressLatch : public wxEventFilter {
 public:
  explicit KeyPressLatch(wxWindow* window) : topLevel_(wxGetTopLevelParent(window)) {}

  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) && TopLevelOf(event.GetEventObject()) == topLevel_) {
      const int code = HostInp_ScanCodeFromX11Keycode(static_cast<wxKeyEvent&>(event).GetRawKeyFlags());
      if (code < 0) return Event_Skip;
      if (type == wxEVT_KEY_UP) {
        down_[code] = readDown_[code] = 0;
      } else if (!down_[code]) {  // auto-repeat sends more presses without releases
        down_[code] = 1;
        if (!readDown_[code]) pressed_[code] = 0x80;
      }
    }
    return Event_Skip;
  }

  // After a read of the server's keyboard into `keys`: notes the keys it saw
  // down and adds the presses no read saw.
  void Merge(uint8_t (&keys)[256]) {
    for (int code = 0; code < 256; ++code) {
      if (keys[code]) readDown_[code] = 1;
      keys[code] |= pressed_[code];
    }
    std::memset(pressed_, 0, sizeof pressed_);
  }

 private:
  wxWindow* topLevel_;
  uint8_t down_[256] = {};      // by the events
  uint8_t readDown_[256] = {};  // a read saw it down since its last release event
  uint8_t pressed_[256] = {};   // presses for the next read
};

}  // namespace

struct HostInpState {
  wxWindow* window = nullptr;
  HostInpSource source = HostInpSource::KeyEvents;
  Display* x11 = nullptr;
  std::unique_ptr<KeyEventFilter> filter;
  std::unique_ptr<KeyPressLatch> latch;  // with the X server's keyboard
  uint8_t keys[256] = {};
  uint8_t previousKeys[256] = {};
  bool queried = false;
  bool current = false;  // the keys were read while the window was active
  int64_t lastQueryNs = 0;
};

static Display* X11Display() {
  wxDisplayInfo info = wxGetDisplayInfo();
  return info.type == wxDisplayX11 ? static_cast<Display*>(info.dpy) : nullptr;
}

HostInpState* HostInp_Start(wxWindow* window, HostInpSource source) {
  if (!window || !wxTheApp) {
    HostTrace("HostInp_Start: no window or no application.\n");
    return nullptr;
  }
  auto* state = new HostInpState;
  state->window = window;
  if (source != HostInpSource::KeyEvents) {
    HostTrace("HostInp_Start: trying the X server's keyboard.\n");
    state->x11 = X11Display();
  }
  if (state->x11) {
    state->source = HostInpSource::X11Keyboard;
    state->latch = std::make_unique<KeyPressLatch>(window);
    wxEvtHandler::AddFilter(state->latch.get());
  } else {
    HostTrace("HostInp_Start: using the window's key events.\n");
    state->source = HostInpSource::KeyEvents;
    state->filter = std::make_unique<KeyEventFilter>(window);
    wxEvtHandler::AddFilter(state->filter.get());
  }
  HostTrace("HostInp_Start: ok.\n");
  return state;
}

void HostInp_Stop(HostInpState* state) {
  if (!state) return;
  if (state->filter) wxEvtHandler::RemoveFilter(state->filter.get());
  if (state->latch) wxEvtHandler::RemoveFilter(state->latch.get());
  delete state;
}

static bool WindowIsActive(const HostInpState* state) {
  auto* topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(state->window));
  return topLevel && topLevel->IsActive();
}

void HostInp_Poll(HostInpState* state) {
  if (!state) return;
  std::memcpy(state->previousKeys, state->keys, sizeof state->keys);
  if (state->filter) {
    state->filter->TakeKeys(state->keys);
    state->current = WindowIsActive(state);
    return;
  }
  // Between queries the snapshot stays as it is: keys held stay down, and a
  // key pressed meanwhile is new at the next query.
  const int64_t now = NowNs();
  if (state->queried && now - state->lastQueryNs < kQueryIntervalNs) return;
  state->queried = true;
  state->lastQueryNs = now;
  // The keyboard belongs to the window only while it is in the foreground;
  // otherwise the snapshot stays as it was.
  state->current = WindowIsActive(state);
  if (!state->current) return;
  char bits[32];
  XQueryKeymap(state->x11, bits);
  std::memset(state->keys, 0, sizeof state->keys);
  for (unsigned keycode = 8; keycode < 256; ++keycode) {
    if (!(bits[keycode / 8] & (1 << (keycode % 8)))) continue;
    int code = HostInp_ScanCodeFromX11Keycode(keycode);
    if (code >= 0) state->keys[code] = 0x80;
  }
  state->latch->Merge(state->keys);
}

void HostInp_GetKeyStates(const HostInpState* state, uint8_t out[256]) {
  if (!state) {
    std::memset(out, 0, 256);
    return;
  }
  std::memcpy(out, state->keys, 256);
}

bool HostInp_KeysAreCurrent(const HostInpState* state) { return state && state->current; }

void HostInp_GetNewKeyPresses(const HostInpState* state, uint8_t out[256]) {
  for (int i = 0; i < 256; ++i) out[i] = state && state->keys[i] && !state->previousKeys[i] ? 1 : 0;
}

HostInpSource HostInp_GetSource(const HostInpState* state) {
  return state ? state->source : HostInpSource::KeyEvents;
}
