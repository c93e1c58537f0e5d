// The system VIA's ports: keyboard, sound chip and the addressable latch.
#include "machine/bbcSysVia.h"

#include "machine/bbcKeyboard.h"
#include "machine/bbcSound.h"
#include "machine/bbcVideo.h"

namespace {

// Latch bits, all active low except the screen size.
constexpr int soundWriteBit = 0;
constexpr int keyboardEnableBit = 3;
constexpr int screenSizeLowBit = 4;
constexpr int screenSizeHighBit = 5;
constexpr int capsLockLedBit = 6;
constexpr int shiftLockLedBit = 7;

// Screen sizes by latch bits 5 and 4: 16K, 8K, 20K and 10K.
constexpr uint16_t screenWrapSizes[4] = {0x4000, 0x2000, 0x5000, 0x2800};

}  // namespace

uint16_t bbcSysVia::ScreenWrapSize() const { return screenWrapSizes[(latch_ >> screenSizeLowBit) & 3]; }

// PCR bits 5-7 = 110 or 111 drive CB2 low or high; in its input modes
// nothing drives the strobe.
void bbcSysVia::Write(uint16_t address, uint8_t value) {
  bbcVia::Write(address, value);
  if ((address & 0x0F) == 0x0C) bbcVideo::SetLightPenStrobe((value & 0xE0) == 0xE0 ? 1 : 0);
}

void bbcSysVia::PollKeyboard() {
  if (bbcKeyboard::Scan()) SetCA2(1);
}

// Port A carries data to the sound chip while its write enable is low, and
// the number of the key to test while the keyboard is enabled.
void bbcSysVia::PortAOutputChanged() {
  if (!(latch_ & (1 << soundWriteBit))) bbcSound::Write(pa_);
  if (!(latch_ & (1 << keyboardEnableBit))) {
    bbcKeyboard::SetScannedKey(pa_);
    if (bbcKeyboard::Scan()) SetCA2(1);
  }
}

// Every port B write addresses the latch: PB0-PB2 pick the bit, PB3 is its value.
void bbcSysVia::PortBOutputChanged() {
  const int n = pb_ & 7;
  const int bit = (pb_ >> 3) & 1;
  latch_ = uint8_t((latch_ & ~(1 << n)) | (bit << n));
  switch (n) {
    case soundWriteBit:
      if (bit == 0) bbcSound::Write(pa_);
      break;
    case keyboardEnableBit:
      if (bit == 0) {
        bbcKeyboard::StartScanning(pa_);
      } else {
        bbcKeyboard::StopScanning();
      }
      break;
    case screenSizeLowBit:
    case screenSizeHighBit:
      bbcVideo::SetScreenWrapSize(ScreenWrapSize());
      break;
    case capsLockLedBit:
      capsLockLed_ = bit == 0;
      break;
    case shiftLockLedBit:
      shiftLockLed_ = bit == 0;
      break;
    default:  // bits 1 and 2 are stored only
      break;
  }
}

// PA7 answers whether the scanned key is down; PA0-PA6 keep what the OS drives.
void bbcSysVia::RefreshPortAInput() {
  const bool down = bbcKeyboard::Scanning() && bbcKeyboard::ScannedKeyDown();
  pa_ = uint8_t((pa_ & 0x7F) | (down ? 0x80 : 0));
}

void bbcSysVia::RefreshPortBInput() { pb_ = uint8_t((pb_ & 0x0F) | 0xC0 | fireBits_); }
