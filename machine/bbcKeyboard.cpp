// The BBC keyboard matrix.
#include "machine/bbcKeyboard.h"

#include <cstring>

#include "machine/bbcState.h"

namespace {

// Rows 1 to 7: the keys whose presses wake the free-running keyboard.
inline bool CountsAsPressed(uint8_t code) { return code >= 0x10 && code < 0x80; }

}  // namespace

void bbcKeyboard::Reset() {
  std::memset(keyStates, 0, sizeof keyStates);
  std::memset(keyScans, 0, sizeof keyScans);
  std::memset(keyScanStart, 0, sizeof keyScanStart);
  pressedCount = 0;
  autoboot = false;
  scanning = false;
  scannedKey = 0;
  scannedKeyDown = false;
}

void bbcKeyboard::SetKey(uint8_t code, uint8_t state) {
  const bool was = keyStates[code] != 0;
  const bool is = state != 0;
  keyStates[code] = state;
  if (is && !was) keyScans[code] = 0;
  if (CountsAsPressed(code) && was != is) pressedCount += is ? 1 : -1;
}

bool bbcKeyboard::Scan() {
  if (!scanning) return pressedCount > 0;

  const uint8_t key = scannedKey & 0x7F;
  scannedKeyDown = (autoboot && key == shiftKey) || keyStates[key] != 0;
  // A test within a scan that has already counted belongs to that scan.
  if (keyStates[key] != 0 && (keyScans[key] == 0 || bbcCycles - keyScanStart[key] >= kScanGapCycles)) {
    if (keyScans[key] < 255) ++keyScans[key];
    keyScanStart[key] = bbcCycles;
  }

  // The OS's column test: any key of the scanned column in rows 1 to 7.
  const uint8_t column = scannedKey & 0x0F;
  for (int row = 1; row <= 7; ++row) {
    if (keyStates[column + 16 * row] != 0) return true;
  }
  return false;
}
