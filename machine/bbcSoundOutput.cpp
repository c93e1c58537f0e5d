// The output stage's kernels, its filters for a host rate, and its state at
// rest (machine/bbcSoundOutput.h).
#include "machine/bbcSoundOutput.h"

#include <cmath>

namespace bbcSoundOutput {

namespace {

constexpr double kCutoff = 0.43;  // of the host rate: the stop band starts at about 0.5
constexpr double kBeta = 10.5;  // Kaiser window: side lobes near -100 dB

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50; ++k) {
    const double t = x / (2.0 * k);
    term *= t * t;
    sum += term;
  }
  return sum;
}

// Kernel i is the band-limited impulse for a step i / kPhases of a frame
// after a frame's time, tap k landing on the (k + 1)th frame after it, so
// the output is delayed by half the kernel. Each kernel's taps are rounded
// and then made to add up exactly to one, so a step ends at its full height.
void BuildKernels() {
  const double half = kTaps / 2.0, edge = BesselI0(kBeta);
  for (int i = 0; i <= kPhases; ++i) {
    const double f = double(i) / kPhases;
    double taps[kTaps], sum = 0;
    for (int k = 0; k < kTaps; ++k) {
      const double x = 1.0 + k - f - half;  // frames from the step
      const double r = x / half;
      const double window = std::fabs(r) >= 1 ? 0 : BesselI0(kBeta * std::sqrt(1 - r * r)) / edge;
      const double sinc = x == 0 ? 2 * kCutoff : std::sin(2 * M_PI * kCutoff * x) / (M_PI * x);
      taps[k] = window * sinc;
      sum += taps[k];
    }
    int32_t total = 0;
    for (int k = 0; k < kTaps; ++k) {
      kernel[i][k] = int32_t(std::lround(taps[k] / sum * (1 << kUnitShift)));
      total += kernel[i][k];
    }
    kernel[i][kTaps / 2 - 1] += (1 << kUnitShift) - total;
  }
}

}  // namespace

void SetRate(int rate) {
  static bool built = false;
  if (!built) {
    BuildKernels();
    built = true;
  }
  filters = Filters{};
  if (rate <= 0) return;
  // Bilinear transform with the corner prewarped; a corner the rate cannot
  // hold (8 kHz at 16 kHz or less) leaves the band-limiting alone to cut.
  if (kLowPassHz < 0.45 * rate) {
    const double k = std::tan(M_PI * kLowPassHz / rate), q = std::sqrt(0.5);
    const double norm = 1 / (1 + k / q + k * k);
    filters.b0 = k * k * norm;
    filters.b1 = 2 * filters.b0;
    filters.b2 = filters.b0;
    filters.a1 = 2 * (k * k - 1) * norm;
    filters.a2 = (1 - k / q + k * k) * norm;
  }
  filters.highPass = 1 - std::exp(-2 * M_PI * kHighPassHz / rate);
}

void Settle(bbcSoundOutputSide& side, int32_t now, int32_t mean) {
  for (int64_t& slot : side.ring) slot = 0;
  side.level = int64_t(now) << (kUnitShift + kWeightShift);
  // The low pass at rest on `now`: its output equals its input.
  const Filters& f = filters;
  const double x = now;
  side.low2 = (f.b2 - f.a2) * x;
  side.low1 = (f.b1 - f.a1) * x + side.low2;
  side.cap = mean;
}

}  // namespace bbcSoundOutput
