// Command identifiers of the main frame's menus and of the events that the
// status bar sends it. The menus themselves are built by BuildMenus; the
// numbers are fixed because the event table binds them as ranges.
#pragma once

enum zmCommandId : int {
  zmID_EXIT = 1000,
  zmID_QUICKSTART = 1001,
  zmID_HARD_RESET = 1002,
  zmID_SOUND_ENABLED = 1003,
  zmID_LIMIT_SPEED = 1004,
  zmID_SHOW_STATUS_BAR = 1005,
  zmID_FAST_FORWARD_DISC = 1006,
  zmID_FULL_SCREEN = 1007,
  zmID_ABOUT = 1008,
  zmID_ROMS_DIALOG = 1009,
  zmID_SOUND_DIALOG = 1010,
  zmID_KEYMAPS_DIALOG = 1011,
  zmID_KEYMAP_MENU = 1013,
  zmID_RESOLUTION_MENU = 1014,
  zmID_RESOLUTION_FIRST = 1015,
  zmID_RESOLUTION_LAST = 1018,
  zmID_SAVE_SCREENSHOT = 1020,
  zmID_KEYMAP_FIRST = 1021,   // one check item per keymap, never beyond 2020
  zmID_KEYMAP_LAST = 2021,
  zmID_DRIVE_FIRST = 2022,    // drive d's submenu is 2022 + 5d, its items follow
  zmID_DRIVE_LAST = 2042,
  zmID_START_RECORDING = 2043,
  zmID_STOP_RECORDING = 2044,
  zmID_SCREEN_TYPE_MENU = 2045,
  zmID_SCREEN_TYPE_FIRST = 2046,
  zmID_SCREEN_COLOUR = 2047,
  zmID_SCREEN_BLACK_WHITE = 2048,
  zmID_SCREEN_AMBER = 2049,
  zmID_SCREEN_GREEN = 2050,
  zmID_SCREEN_TYPE_LAST = 2051,
  zmID_SCANLINES_FIRST = 2052,
  zmID_WINDOWED_SCANLINES_MENU = 2053,
  zmID_WINDOWED_SINGLE = 2054,
  zmID_WINDOWED_DOUBLE = 2055,
  zmID_FULL_SCREEN_SCANLINES_MENU = 2057,
  zmID_FULL_SCREEN_SINGLE = 2058,
  zmID_FULL_SCREEN_INTERLACE = 2059,
  zmID_FULL_SCREEN_DOUBLE = 2060,
  zmID_SCANLINES_LAST = 2062,
  zmID_HARDWARE_DIALOG = 2063,
  zmID_POPUP_FILE = 2064,
  zmID_POPUP_OPTIONS = 2065,
  zmID_POPUP_SPECIAL = 2066,
  zmID_POPUP_HELP = 2067,
  zmID_SAVE_STATE = 2090,
  zmID_LOAD_STATE = 2091,
  zmID_QUICK_SAVE_STATE = 2092,
  zmID_QUICK_LOAD_STATE = 2093,
  zmID_TAPE_MENU = 2100,       // File > Tape and its items
  zmID_TAPE_LOAD = 2101,
  zmID_TAPE_REWIND = 2102,
  zmID_TAPE_EJECT = 2103,
  zmID_TAPE_SAVE = 2104,
  zmID_FAST_TAPE = 2105,
};

// Special > Pause, Break and Fast forward; Edit > Paste (and the popup's
// Edit submenu).
enum zmControlCommandId : int {
  zmID_PAUSE = 3000,
  zmID_BREAK = 3001,
  zmID_FAST_FORWARD = 3002,
  zmID_PASTE = 3003,
  zmID_POPUP_EDIT = 3004,
  zmID_KEYS_BY_CHARACTER = 3005,
  zmID_JOYSTICK_DIALOG = 3006,
  zmID_RECENT_MENU = 3008,   // File > Recent discs
  zmID_RECENT_FIRST = 3010,  // one item per recent disc, newest first
  zmID_RECENT_LAST = 3019,
  zmID_PICTURE_DROP = 3020,  // a disc dropped on the picture: drive 0
  zmID_MODEL_MENU = 3030,    // Options > Model and its two items
  zmID_MODEL_B = 3031,
  zmID_MODEL_BPLUS = 3032,
};

// The status bar's own identifier, which its events carry to the frame.
constexpr int zmID_STATUS_BAR = 1;
