// The keyboard's section of the machine state: every key's state, the count
// of keys held in rows 1 to 7, the scan of the keyboard enable and the
// autoboot SHIFT. Types only: machine/bbcKeyboard.h names the fields.
#pragma once

#include <cstdint>

struct bbcKeyboardState {
  uint8_t keyStates[256] = {};
  int32_t pressedCount = 0;
  bool scanning = false;
  uint8_t scannedKey = 0;
  bool scannedKeyDown = false;
  // SHIFT held for the OS's boot until the disc controller reads the first
  // sector: machine state, since it changes what the scan reads and the
  // running machine clears it; a snapshot keeps it with the keys.
  bool autoboot = false;
  // Per key, for the host: how many separate scans (tests at least 5 ms
  // apart) have tested it while down since it went down, up to 255, and
  // the cycle the last of them began. Nothing in the machine reads them; not
  // in snapshots, as they change nothing the machine does.
  uint8_t keyScans[256] = {};
  int32_t keyScanStart[256] = {};

  bool operator==(const bbcKeyboardState&) const = default;
};
