// The keyboard by character: each host key that typed a character holds the
// BBC key of that character, with SHIFT as the BBC keyboard needs it, so that
// '"', '+', '*' and '@' come out as printed on the host's keys whatever its
// layout. Letters hold their letter key with SHIFT as the host's (so the
// BBC's CAPS LOCK works as ever); keys without a character (cursor keys,
// RETURN, function keys, SHIFT and CTRL themselves) stay with the
// positional keymap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "machine/bbcKeyboard.h"

class zmCharKeys {
 public:
  // Host key `hostKey` (host key code) typed character `c`. False, and
  // nothing held, when the BBC keyboard has no key for it.
  bool Press(int hostKey, char32_t c);
  // A key let go of before any Apply has pressed its BBC key is still
  // applied once, so that a short tap is not lost between two polls.
  void Release(int hostKey);
  void ReleaseAll() {
    count_ = 0;
    ++changes_;
  }
  bool Holds(int hostKey) const;
  // Counts every press and release, so a poll can tell whether anything changed.
  unsigned Changes() const { return changes_; }

  // Takes the keys that type characters out of a host key state, so the
  // positional keymap does not press their BBC keys too: every key of the
  // main block's four character rows and the space bar, held or not (the
  // key state can show a key before its character event has arrived).
  void Mask(uint8_t (&hostKeys)[256]) const;
  // Whether a host key is one of those character keys.
  static bool IsCharacterKey(int hostKey);

  // After the positional keymap: the BBC keys of characters released since
  // the last call go up, the held ones down, and SHIFT follows the newest
  // held symbol (letters leave it as the host's).
  template <typename SetKeyFn>
  void Apply(SetKeyFn&& setKey) {
    for (int i = 0; i < appliedCount_; ++i)
      if (!HoldsCode(applied_[size_t(i)])) setKey(applied_[size_t(i)], false);
    appliedCount_ = 0;
    int shift = -1;
    for (int i = 0; i < count_; ++i) {
      Held& h = held_[size_t(i)];
      setKey(h.code, true);
      applied_[size_t(appliedCount_++)] = h.code;
      h.applied = true;
      if (h.shift >= 0) shift = h.shift;
    }
    if (shift >= 0) setKey(bbcKeyboard::shiftKey, shift != 0);
    DropReleased();
  }

  static constexpr int kMaxHeld = 8;  // more keys down at once are not typed

 private:
  struct Held {
    int hostKey;
    uint8_t code;
    int shift;  // 0 up, 1 down, -1 as the host's SHIFT
    bool applied;   // an Apply has pressed its BBC key
    bool released;  // the host key is up: gone after its first Apply
  };
  bool HoldsCode(uint8_t code) const;
  void Forget(int hostKey);
  void DropReleased();

  std::array<Held, kMaxHeld> held_{};
  int count_ = 0;
  std::array<uint8_t, kMaxHeld> applied_{};
  int appliedCount_ = 0;
  unsigned changes_ = 0;
};
