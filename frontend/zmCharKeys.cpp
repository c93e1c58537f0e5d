// The keyboard by character.
#include "frontend/zmCharKeys.h"

#include "machine/bbcTyping.h"

bool zmCharKeys::Press(int hostKey, char32_t c) {
  uint8_t code = 0;
  bool shift = false;
  int shiftState = -1;
  if (bbcLetterKey(c, code)) {
    shiftState = -1;
  } else if (bbcSymbolKey(c, code, shift)) {
    shiftState = shift ? 1 : 0;
  } else {
    return false;
  }
  // Auto-repeat presses the same key again: the new press takes its place.
  Forget(hostKey);
  ++changes_;
  if (count_ == kMaxHeld) return false;
  held_[size_t(count_++)] = {hostKey, code, shiftState, false, false};
  return true;
}

void zmCharKeys::Release(int hostKey) {
  ++changes_;
  for (int i = 0; i < count_; ++i)
    if (held_[size_t(i)].hostKey == hostKey) held_[size_t(i)].released = true;
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    const Held& h = held_[size_t(i)];
    if (!(h.released && h.applied)) held_[size_t(kept++)] = h;
  }
  count_ = kept;
}

void zmCharKeys::Forget(int hostKey) {
  int kept = 0;
  for (int i = 0; i < count_; ++i)
    if (held_[size_t(i)].hostKey != hostKey) held_[size_t(kept++)] = held_[size_t(i)];
  count_ = kept;
}

void zmCharKeys::DropReleased() {
  int kept = 0;
  for (int i = 0; i < count_; ++i)
    if (!held_[size_t(i)].released) held_[size_t(kept++)] = held_[size_t(i)];
  count_ = kept;
}

bool zmCharKeys::Holds(int hostKey) const {
  for (int i = 0; i < count_; ++i)
    if (held_[size_t(i)].hostKey == hostKey && !held_[size_t(i)].released) return true;
  return false;
}

bool zmCharKeys::HoldsCode(uint8_t code) const {
  for (int i = 0; i < count_; ++i)
    if (held_[size_t(i)].code == code) return true;
  return false;
}

// Scan codes 0x02-0x0D (1 to =), 0x10-0x1B (Q to ]), 0x1E-0x29 (A to `),
// 0x2B-0x35 (# or \ to /), 0x39 (space) and 0x56 (the 102nd key).
bool zmCharKeys::IsCharacterKey(int hostKey) {
  return (hostKey >= 0x02 && hostKey <= 0x0D) || (hostKey >= 0x10 && hostKey <= 0x1B) ||
         (hostKey >= 0x1E && hostKey <= 0x29) || (hostKey >= 0x2B && hostKey <= 0x35) || hostKey == 0x39 ||
         hostKey == 0x56;
}

void zmCharKeys::Mask(uint8_t (&hostKeys)[256]) const {
  for (int code = 0; code < 256; ++code)
    if (IsCharacterKey(code)) hostKeys[code] = 0;
  for (int i = 0; i < count_; ++i) hostKeys[held_[size_t(i)].hostKey & 0xFF] = 0;
}
