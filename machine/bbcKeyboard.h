// The BBC keyboard matrix: the state of every key, the count of keys held in
// rows 1 to 7 and the scan that the system VIA's port A and CA2 see.
//
// A key code is row * 16 + column. Row 0 holds SHIFT (&00), CTRL (&01) and the
// eight keyboard links (&02-&09); codes with bit 7 set lie outside the matrix
// (&80 is BREAK). The real matrix is scanned by a free-running counter while
// the keyboard is enabled; here the free-running state is summed up by the
// pressed count, so the keyboard interrupt is raised at each input poll rather
// than when the counter passes a held key's column. The state of the tested
// key that PA7 reads is taken when the OS writes port A or the input poll
// scans, not live: enabling the keyboard with a key number already on port A
// tests nothing until the next of those.
#pragma once

#include <cstdint>

#include "machine/bbcKeyboardState.h"
#include "machine/bbcMachineState.h"

class bbcStateReader;
class bbcStateWriter;

struct bbcKeyboard {
  static constexpr uint8_t shiftKey = 0x00;
  static constexpr uint8_t ctrlKey = 0x01;
  static constexpr uint8_t breakKey = 0x80;

  // All keys up, nothing scanned, autoboot off.
  static void Reset();
  // Records one key's state (0 up, anything else down) and keeps the count of
  // held keys in rows 1 to 7.
  static void SetKey(uint8_t code, uint8_t state);
  static uint8_t GetKey(uint8_t code) { return keyStates[code]; }
  // How many separate scans of the OS (or a program) have tested this key
  // by its number while it was down, since it last went down (tests within
  // 5 ms of a scan's first belong to that scan). OS 1.20 takes a new key only
  // once three have seen it: the one the keyboard interrupt starts and two
  // of its periodic scans.
  static int ScansSeen(uint8_t code) { return keyScans[code]; }
  static constexpr int32_t kScanGapCycles = 10000;
  // The keyboard interrupt condition. While scanning it also tests the
  // scanned key, which port A then reads back on PA7.
  static bool Scan();

  // Keys down in rows 1 to 7 (row 0, with SHIFT, CTRL and the links, never counts).
  static int32_t PressedCount() { return pressedCount; }

  // The keyboard enable output of the system VIA's latch: while it is low the
  // OS tests keys one at a time by the number it writes to port A.
  static void StartScanning(uint8_t key) {
    scanning = true;
    scannedKey = key;
  }
  static void StopScanning() { scanning = false; }
  static void SetScannedKey(uint8_t key) { scannedKey = key; }
  static bool Scanning() { return scanning; }
  static uint8_t ScannedKey() { return scannedKey; }
  static bool ScannedKeyDown() { return scannedKeyDown; }

  // While set, SHIFT reads as held when the OS scans it, so the OS boots the
  // disc. Set before a hard reset; the disc controller clears it when it
  // starts reading the first sector.
  static inline bool& autoboot = bbcTheMachine.keyboard.autoboot;

  // The snapshot section (machine/bbcKeyboardState.cpp).
  static void SaveState(bbcStateWriter& w);
  static bool LoadState(bbcStateReader& r);

 private:
  // The keyboard's section of the machine object (machine/bbcKeyboardState.h).
  static inline uint8_t (&keyStates)[256] = bbcTheMachine.keyboard.keyStates;
  static inline int32_t& pressedCount = bbcTheMachine.keyboard.pressedCount;
  static inline bool& scanning = bbcTheMachine.keyboard.scanning;
  static inline uint8_t& scannedKey = bbcTheMachine.keyboard.scannedKey;
  static inline bool& scannedKeyDown = bbcTheMachine.keyboard.scannedKeyDown;
  static inline uint8_t (&keyScans)[256] = bbcTheMachine.keyboard.keyScans;
  static inline int32_t (&keyScanStart)[256] = bbcTheMachine.keyboard.keyScanStart;
};
