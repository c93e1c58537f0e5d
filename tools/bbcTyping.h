// Turns text into timed presses of the BBC keyboard matrix, as a person
// typing it would make them: each character's key (with SHIFT where the BBC
// keyboard needs it) is held long enough for the OS's keyboard scan to see
// it, then released before the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct bbcKeyStroke {
  uint8_t code;  // BBC key code, row * 16 + column
  bool shift;    // SHIFT held with it
};

// The key for one character on the UK BBC keyboard with CAPS LOCK on (as at
// start-up): capitals are unshifted, small letters need SHIFT; '\n' is RETURN.
std::optional<bbcKeyStroke> bbcKeyForChar(char c);

// A schedule of key states over input polls.
class bbcTypist {
 public:
  // Fails (returns false, naming the character) for text the keyboard cannot type.
  bool SetText(const std::string& text, std::string* error);
  // Called once per input poll (every 5 ms of emulated time); sets the key
  // states through setKey(code, down) and returns true while text remains.
  template <typename SetKey>
  bool Poll(SetKey setKey);
  bool Done() const { return next_ >= strokes_.size() && phase_ == 0; }

  // Polls a key is held down, and polls between keys.
  static constexpr int kDownPolls = 12;  // 60 ms
  static constexpr int kUpPolls = 12;

 private:
  std::vector<bbcKeyStroke> strokes_;
  size_t next_ = 0;
  int phase_ = 0;  // polls left in the current stroke (down then up)
};

template <typename SetKey>
bool bbcTypist::Poll(SetKey setKey) {
  if (phase_ == 0) {
    if (next_ >= strokes_.size()) return false;
    phase_ = kDownPolls + kUpPolls;
  }
  const bbcKeyStroke& stroke = strokes_[next_];
  const bool down = phase_ > kUpPolls;
  setKey(uint8_t(0x00), down && stroke.shift);
  setKey(stroke.code, down);
  if (--phase_ == 0) ++next_;
  return true;
}
