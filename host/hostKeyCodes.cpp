// Translation of evdev and X11 key codes into host key codes.
#include "host/hostKeyCodes.h"

#include <array>
#include <cstdint>

namespace {

struct ExtendedKey {
  uint8_t evdev;
  uint8_t scanCode;
};

// Keys whose evdev code is not their set-1 code: the extended keys (0x80
// added) and the Japanese keys of the 106-key layout.
constexpr ExtendedKey kOtherKeys[] = {
    {89, 0x73},  // KEY_RO
    {92, 0x79},  // KEY_HENKAN
    {93, 0x70},  // KEY_KATAKANAHIRAGANA
    {94, 0x7B},  // KEY_MUHENKAN
    {96, 0x9C},  // KEY_KPENTER
    {97, 0x9D},  // KEY_RIGHTCTRL
    {98, 0xB5},  // KEY_KPSLASH
    {99, 0xB7},  // KEY_SYSRQ (Print Screen)
    {100, 0xB8}, // KEY_RIGHTALT (AltGr)
    {102, 0xC7}, // KEY_HOME
    {103, 0xC8}, // KEY_UP
    {104, 0xC9}, // KEY_PAGEUP
    {105, 0xCB}, // KEY_LEFT
    {106, 0xCD}, // KEY_RIGHT
    {107, 0xCF}, // KEY_END
    {108, 0xD0}, // KEY_DOWN
    {109, 0xD1}, // KEY_PAGEDOWN
    {110, 0xD2}, // KEY_INSERT
    {111, 0xD3}, // KEY_DELETE
    {119, 0xC5}, // KEY_PAUSE
    {124, 0x7D}, // KEY_YEN
    {125, 0xDB}, // KEY_LEFTMETA
    {126, 0xDC}, // KEY_RIGHTMETA
    {127, 0xDD}, // KEY_COMPOSE (the menu key)
};

constexpr std::array<int16_t, 256> BuildTable() {
  std::array<int16_t, 256> table{};
  for (auto& entry : table) entry = -1;
  // Escape to keypad full stop, then the 102nd key, F11 and F12, carry the
  // set-1 code itself (84 is not a key).
  for (int code = 1; code <= 83; ++code) table[code] = static_cast<int16_t>(code);
  for (int code : {86, 87, 88}) table[code] = static_cast<int16_t>(code);
  for (const ExtendedKey& key : kOtherKeys) table[key.evdev] = key.scanCode;
  return table;
}

constexpr std::array<int16_t, 256> kScanCodes = BuildTable();

}  // namespace

int HostInp_ScanCodeFromEvdev(unsigned evdevCode) {
  return evdevCode < kScanCodes.size() ? kScanCodes[evdevCode] : -1;
}

int HostInp_ScanCodeFromX11Keycode(unsigned keycode) {
  return keycode >= 8 ? HostInp_ScanCodeFromEvdev(keycode - 8) : -1;
}
