// From the SN76489's output to the host's samples, as the BBC's sound
// circuit shapes it.
//
// The chip's output only changes at whole chip ticks (250 kHz): each change
// is a step, added to the output as a band-limited step (a windowed-sinc
// kernel of 32 taps at the host rate, Kaiser window with beta 10.5,
// cut-off at 0.43 of the host rate: flat to about 0.32 of the rate, and every
// alias 60 dB or more below the tone's fundamental; 128 kernels for a step's
// place within a frame, interpolated between). A tone far above the host's band only ever contributes its mean.
// The steps' kernel is ours, in integers, rather than a resampling
// library's: the core depends on the standard library alone, and exact
// integer steps keep the chip's level without drift and the samples the
// same on every host; a step's cost is 32 additions, and the chip makes
// steps only when a channel changes.
//
// The circuit after the chip (Model B service manual, section 3.8): the
// summed sound passes an 8 kHz low-pass filter (taken as a second-order
// Butterworth; the B+ service manual calls its filter second order) and,
// on its way to the amplifier, a coupling capacitor. The circuit diagram's
// component values are not legible in the copies at hand, so the
// capacitor's high-pass corner is taken as 16 Hz (first order, e.g. 10 uF
// into 1 kOhm): below the lowest note (122 Hz), quick enough that no
// offset lasts. The chip's output is one-sided (a channel is off or on at
// its level); only the capacitor makes the sound swing about zero.
//
// The filters run at the host rate in double precision; the state is a
// function of emulated time and that rate alone (machine/bbcSoundOutputState.h).
#pragma once

#include <cstdint>

#include "machine/bbcSoundOutputState.h"

namespace bbcSoundOutput {

constexpr int kTaps = 32;
constexpr int kPhases = 128;   // kernels for step positions i / 128 of a frame, interpolated between
constexpr int kUnitShift = 15; // a kernel's taps add up to 1 << 15
constexpr int kWeightShift = 10;
constexpr uint64_t kTicksPerSecond = 250000;
constexpr double kLowPassHz = 8000, kHighPassHz = 16;

struct Filters {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;  // the low pass (transposed direct form II)
  double highPass = 0;                            // the capacitor's charging per frame
};

// The kernels (built once) and the filters of the current rate.
inline int32_t kernel[kPhases + 1][kTaps];
inline Filters filters;

// Builds the kernels on first use and the filters for `rate` frames a second.
void SetRate(int rate);

// Puts a side at rest: the chip's output `now` (half levels) held for ever,
// the capacitor charged to the output's mean `mean`.
void Settle(bbcSoundOutputSide& side, int32_t now, int32_t mean);

// Adds a step of `delta` half levels at chip tick `tick` (since power-on)
// to frames after it, at `rate` frames a second.
inline void Step(bbcSoundOutputSide& side, int64_t delta, uint64_t tick, uint64_t rate) {
  const uint64_t at = tick * rate;
  const uint64_t frame = at / kTicksPerSecond;
  const uint64_t position = (at % kTicksPerSecond) * (kPhases << kWeightShift) / kTicksPerSecond;
  const uint32_t phase = uint32_t(position >> kWeightShift);
  const int64_t weight = int64_t(position & ((1u << kWeightShift) - 1));
  // Weights that add up to 1 << kWeightShift, so the taps add up to
  // exactly delta << (kUnitShift + kWeightShift).
  const int64_t near = delta * ((1 << kWeightShift) - weight), far = delta * weight;
  const int32_t* const a = kernel[phase];
  const int32_t* const b = kernel[phase + 1];
  for (int k = 0; k < kTaps; ++k)
    side.ring[(frame + 1 + uint64_t(k)) & (bbcSoundOutputSide::kRing - 1)] += near * a[k] + far * b[k];
}

// The output of frame `frame` (the next one due) through the filters, in
// half levels, centred on zero.
inline double Frame(bbcSoundOutputSide& side, uint64_t frame) {
  int64_t& slot = side.ring[frame & (bbcSoundOutputSide::kRing - 1)];
  side.level += slot;
  slot = 0;
  constexpr double kScale = 1.0 / double(int64_t(1) << (kUnitShift + kWeightShift));
  const double x = double(side.level) * kScale;
  const Filters& f = filters;
  const double y = f.b0 * x + side.low1;
  side.low1 = f.b1 * x - f.a1 * y + side.low2;
  side.low2 = f.b2 * x - f.a2 * y;
  side.cap += f.highPass * (y - side.cap);
  // Long silence would leave the filters in denormal numbers, which are slow.
  if (side.low1 * side.low1 + side.low2 * side.low2 + side.cap * side.cap < 1e-18)
    side.low1 = side.low2 = side.cap = 0;
  return y - side.cap;
}

}  // namespace bbcSoundOutput
