// Holding the host's key presses until the machine's scans have seen them.
#include "frontend/zmKeyHold.h"

#include "machine/bbcKeyboard.h"

namespace {

bool IsModifier(int code) { return code == bbcKeyboard::shiftKey || code == bbcKeyboard::ctrlKey; }

}  // namespace

void zmKeyHold::Commit(int32_t now) {
  waiting_ = false;
  for (int code = 0; code < 256; ++code)
    if (known_[code] && !IsModifier(code)) Settle(uint8_t(code), now);
  // A key still waiting keeps SHIFT and CTRL as they are.
  const bool holdModifiers = waiting_;
  for (uint8_t code : {bbcKeyboard::shiftKey, bbcKeyboard::ctrlKey}) {
    if (!known_[code]) continue;
    if (!holdModifiers) Settle(code, now);
    else if ((bbcKeyboard::GetKey(code) != 0) != (wanted_[code] != 0)) waiting_ = true;
  }
}

void zmKeyHold::Settle(uint8_t code, int32_t now) {
  const bool down = bbcKeyboard::GetKey(code) != 0;
  if (wanted_[code]) {
    if (!down) {
      bbcKeyboard::SetKey(code, 1);
      byHost_[code] = 1;
      since_[code] = now;
    }
    return;
  }
  // SHIFT and CTRL wait only with other keys: the OS reads them when it
  // takes a key, so a wait of their own would shift the next key typed.
  if (down && byHost_[code] && !IsModifier(code) && bbcKeyboard::ScansSeen(code) < kScans) {
    // A wait that went backwards (the cycle count was set again) is over.
    const int32_t held = now - since_[code];
    if (held >= 0 && held < kMaxHoldCycles) {
      waiting_ = true;
      return;
    }
  }
  if (down) bbcKeyboard::SetKey(code, 0);
  byHost_[code] = 0;
}
