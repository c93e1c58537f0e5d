// The sound output stage's state: per side of the host's output, the
// band-limited steps not yet heard, the chip's level they add up to, and
// the BBC's filters after the chip; and each channel's share of the chip's
// output as the steps have it. Types only: machine/bbcSoundOutput.h uses them.
#pragma once

#include <cstdint>

struct bbcSoundOutputSide {
  static constexpr int kRing = 64;  // frames ahead a step may reach (more than the kernel's taps)

  int64_t ring[kRing] = {};  // by frame number modulo kRing: what each frame adds to the level
  int64_t level = 0;         // the band-limited chip output, in steps of 2^25 per half level
  double low1 = 0, low2 = 0; // the low-pass filter's two states
  double cap = 0;            // the coupling capacitor's voltage, in half levels

  bool operator==(const bbcSoundOutputSide&) const = default;
};

struct bbcSoundOutputState {
  bbcSoundOutputSide side[2];  // left (or mono) and right
  int32_t share[4] = {};       // each channel's output in half levels, as the steps add up
  int32_t rate = 0;            // the host rate the frames and filters above belong to

  bool operator==(const bbcSoundOutputState&) const = default;
};
