// What of the host keyboard may reach the emulated machine. While one of the
// program's own menus or dialogs is up, nothing does; afterwards every key
// still held from that time (the F10, RETURN or ESCAPE that worked the menu
// or closed the dialog) stays hidden until it has been let go, so no key
// meant for the program's own windows ever presses a BBC key.
#pragma once

#include <cstdint>
#include <cstring>

class zmKeyGate {
 public:
  // Own windows opened (nested calls count) and closed again.
  void Open() { ++ownUi_; }
  void Close() {
    if (ownUi_ > 0 && --ownUi_ == 0) catchHeld_ = true;
  }
  // The toolkit's menu open and close events, which need not pair up across
  // submenus: any close counts as the menus gone.
  void SetMenuOpen(bool open) {
    if (menuOpen_ && !open) catchHeld_ = true;
    menuOpen_ = open;
  }
  bool OwnUiShown() const { return ownUi_ > 0 || menuOpen_; }

  // Clears in `keys` (a host key state, non-zero = down) what may not reach
  // the machine, and remembers what it cleared. `current` is false while the
  // state is an old one kept for a frame that is not active: a popup menu
  // leaves the frame inactive for a moment after it closes, and the key that
  // closed it shows only once the keyboard is read again, so the keys held
  // are caught at the first current state, not before.
  void Filter(uint8_t (&keys)[256], bool current = true) {
    if (OwnUiShown()) {
      std::memset(keys, 0, sizeof keys);
      catchHeld_ = true;
      return;
    }
    for (int code = 0; code < 256; ++code) {
      if (catchHeld_ && keys[code])
        hidden_[code] = 1;
      else if (!keys[code] && current)
        hidden_[code] = 0;
      if (hidden_[code]) keys[code] = 0;
    }
    if (current) catchHeld_ = false;
  }

 private:
  int ownUi_ = 0;
  bool menuOpen_ = false;
  bool catchHeld_ = false;  // the next poll hides every key that is down
  uint8_t hidden_[256] = {};
};

// Opens the gate's own-window state for one scope.
class zmOwnUiScope {
 public:
  explicit zmOwnUiScope(zmKeyGate& gate) : gate_(gate) { gate_.Open(); }
  ~zmOwnUiScope() { gate_.Close(); }
  zmOwnUiScope(const zmOwnUiScope&) = delete;
  zmOwnUiScope& operator=(const zmOwnUiScope&) = delete;

 private:
  zmKeyGate& gate_;
};
