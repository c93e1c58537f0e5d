// Host key codes: each physical key's PC set-1 scan code from its Linux
// input code and its X11 hardware key code.
#include "host/hostKeyCodes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>

namespace {

struct KeyCase {
  const char* name;
  unsigned evdev;
  int scanCode;
};

// Every key of the host key name table, by its Linux key code.
const KeyCase kKeys[] = {
    {"PC_ESC", KEY_ESC, 0x01}, {"PC_F1", KEY_F1, 0x3B}, {"PC_F2", KEY_F2, 0x3C}, {"PC_F3", KEY_F3, 0x3D},
    {"PC_F4", KEY_F4, 0x3E}, {"PC_F5", KEY_F5, 0x3F}, {"PC_F6", KEY_F6, 0x40}, {"PC_F7", KEY_F7, 0x41},
    {"PC_F8", KEY_F8, 0x42}, {"PC_F9", KEY_F9, 0x43}, {"PC_F10", KEY_F10, 0x44}, {"PC_F11", KEY_F11, 0x57},
    {"PC_F12", KEY_F12, 0x58}, {"PC_PRTSCR", KEY_SYSRQ, 0xB7}, {"PC_SCROLLLOCK", KEY_SCROLLLOCK, 0x46},
    {"PC_PAUSE", KEY_PAUSE, 0xC5}, {"PC_BACKQUOTE", KEY_GRAVE, 0x29}, {"PC_1", KEY_1, 0x02},
    {"PC_2", KEY_2, 0x03}, {"PC_3", KEY_3, 0x04}, {"PC_4", KEY_4, 0x05}, {"PC_5", KEY_5, 0x06},
    {"PC_6", KEY_6, 0x07}, {"PC_7", KEY_7, 0x08}, {"PC_8", KEY_8, 0x09}, {"PC_9", KEY_9, 0x0A},
    {"PC_0", KEY_0, 0x0B}, {"PC_MINUS", KEY_MINUS, 0x0C}, {"PC_EQUALS", KEY_EQUAL, 0x0D},
    {"PC_BACKSPACE", KEY_BACKSPACE, 0x0E}, {"PC_INSERT", KEY_INSERT, 0xD2}, {"PC_HOME", KEY_HOME, 0xC7},
    {"PC_PGUP", KEY_PAGEUP, 0xC9}, {"PC_TAB", KEY_TAB, 0x0F}, {"PC_Q", KEY_Q, 0x10}, {"PC_W", KEY_W, 0x11},
    {"PC_E", KEY_E, 0x12}, {"PC_R", KEY_R, 0x13}, {"PC_T", KEY_T, 0x14}, {"PC_Y", KEY_Y, 0x15},
    {"PC_U", KEY_U, 0x16}, {"PC_I", KEY_I, 0x17}, {"PC_O", KEY_O, 0x18}, {"PC_P", KEY_P, 0x19},
    {"PC_OPENBRACE", KEY_LEFTBRACE, 0x1A}, {"PC_CLOSEBRACE", KEY_RIGHTBRACE, 0x1B},
    {"PC_ENTER", KEY_ENTER, 0x1C}, {"PC_DELETE", KEY_DELETE, 0xD3}, {"PC_END", KEY_END, 0xCF},
    {"PC_PGDN", KEY_PAGEDOWN, 0xD1}, {"PC_CAPSLOCK", KEY_CAPSLOCK, 0x3A}, {"PC_A", KEY_A, 0x1E},
    {"PC_S", KEY_S, 0x1F}, {"PC_D", KEY_D, 0x20}, {"PC_F", KEY_F, 0x21}, {"PC_G", KEY_G, 0x22},
    {"PC_H", KEY_H, 0x23}, {"PC_J", KEY_J, 0x24}, {"PC_K", KEY_K, 0x25}, {"PC_L", KEY_L, 0x26},
    {"PC_SEMICOLON", KEY_SEMICOLON, 0x27}, {"PC_QUOTE", KEY_APOSTROPHE, 0x28},
    // The '#' key beside Enter is the key Linux calls backslash (the US position).
    {"PC_HASH", KEY_BACKSLASH, 0x2B}, {"PC_LEFTSHIFT", KEY_LEFTSHIFT, 0x2A},
    // The key beside left SHIFT.
    {"PC_BACKSLASH", KEY_102ND, 0x56}, {"PC_Z", KEY_Z, 0x2C}, {"PC_X", KEY_X, 0x2D}, {"PC_C", KEY_C, 0x2E},
    {"PC_V", KEY_V, 0x2F}, {"PC_B", KEY_B, 0x30}, {"PC_N", KEY_N, 0x31}, {"PC_M", KEY_M, 0x32},
    {"PC_COMMA", KEY_COMMA, 0x33}, {"PC_STOP", KEY_DOT, 0x34}, {"PC_SLASH", KEY_SLASH, 0x35},
    {"PC_RIGHTSHIFT", KEY_RIGHTSHIFT, 0x36}, {"PC_LEFTCTRL", KEY_LEFTCTRL, 0x1D},
    {"PC_LEFT95", KEY_LEFTMETA, 0xDB}, {"PC_ALT", KEY_LEFTALT, 0x38}, {"PC_SPACE", KEY_SPACE, 0x39},
    {"PC_ALTGR", KEY_RIGHTALT, 0xB8}, {"PC_RIGHT95", KEY_RIGHTMETA, 0xDC}, {"PC_MENU95", KEY_COMPOSE, 0xDD},
    {"PC_RIGHTCTRL", KEY_RIGHTCTRL, 0x9D}, {"PC_UP", KEY_UP, 0xC8}, {"PC_DOWN", KEY_DOWN, 0xD0},
    {"PC_LEFT", KEY_LEFT, 0xCB}, {"PC_RIGHT", KEY_RIGHT, 0xCD}, {"PC_NUMLOCK", KEY_NUMLOCK, 0x45},
    {"PC_KP_SLASH", KEY_KPSLASH, 0xB5}, {"PC_KP_STAR", KEY_KPASTERISK, 0x37},
    {"PC_KP_MINUS", KEY_KPMINUS, 0x4A}, {"PC_KP_PLUS", KEY_KPPLUS, 0x4E}, {"PC_KP_ENTER", KEY_KPENTER, 0x9C},
    {"PC_KP_0", KEY_KP0, 0x52}, {"PC_KP_1", KEY_KP1, 0x4F}, {"PC_KP_2", KEY_KP2, 0x50},
    {"PC_KP_3", KEY_KP3, 0x51}, {"PC_KP_4", KEY_KP4, 0x4B}, {"PC_KP_5", KEY_KP5, 0x4C},
    {"PC_KP_6", KEY_KP6, 0x4D}, {"PC_KP_7", KEY_KP7, 0x47}, {"PC_KP_8", KEY_KP8, 0x48},
    {"PC_KP_9", KEY_KP9, 0x49},
};

TEST(HostKeyCodes, EveryNamedHostKeyHasItsScanCode) {
  EXPECT_EQ(std::size(kKeys), 104u);
  for (const KeyCase& k : kKeys) {
    EXPECT_EQ(HostInp_ScanCodeFromEvdev(k.evdev), k.scanCode) << k.name;
    EXPECT_EQ(HostInp_ScanCodeFromX11Keycode(k.evdev + 8), k.scanCode) << k.name;
  }
}

TEST(HostKeyCodes, NoTwoKeysShareACode) {
  std::set<int> seen;
  for (unsigned code = 0; code < 256; ++code) {
    int scan = HostInp_ScanCodeFromEvdev(code);
    if (scan < 0) continue;
    EXPECT_GE(scan, 1) << code;
    EXPECT_LE(scan, 255) << code;
    EXPECT_TRUE(seen.insert(scan).second) << "evdev " << code << " repeats scan code " << scan;
  }
}

TEST(HostKeyCodes, KeysWithoutACodeAreRejected) {
  EXPECT_EQ(HostInp_ScanCodeFromEvdev(KEY_RESERVED), -1);
  EXPECT_EQ(HostInp_ScanCodeFromEvdev(84), -1);
  EXPECT_EQ(HostInp_ScanCodeFromEvdev(KEY_VOLUMEUP), -1);
  EXPECT_EQ(HostInp_ScanCodeFromEvdev(1000), -1);
  EXPECT_EQ(HostInp_ScanCodeFromX11Keycode(0), -1);
  EXPECT_EQ(HostInp_ScanCodeFromX11Keycode(7), -1);
  EXPECT_EQ(HostInp_ScanCodeFromX11Keycode(8), -1);
}

}  // namespace
