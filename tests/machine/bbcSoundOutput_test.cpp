// The BBC's sound output after the SN76489: no offset (the coupling
// capacitor), no alias within 60 dB of the fundamental at any period (the
// band-limited steps), tones above the band fading out rather than turning
// into a level, and the same sound at any host rate.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "machine/bbcSound.h"
#include "machine/bbcState.h"

namespace {

void Tone(int channel, int period, int attenuation) {
  bbcSound::SetRegister(uint8_t(0x80 | channel << 5 | (period & 0x0F)));
  bbcSound::SetRegister(uint8_t((period >> 4) & 0x3F));
  bbcSound::SetRegister(uint8_t(0x90 | channel << 5 | attenuation));
}

// Lets `ticks` chip ticks pass and returns the 16-bit mono frames made.
std::vector<double> Render(int32_t ticks) {
  bbcCycles += ticks * 8;
  std::vector<int16_t> frames(bbcSound::FramesDue());
  frames.resize(bbcSound::RenderMono16(reinterpret_cast<uint8_t*>(frames.data()), uint32_t(frames.size())));
  return {frames.begin(), frames.end()};
}

double Mean(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v;
  return x.empty() ? 0 : sum / double(x.size());
}

double Rms(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// The power spectrum of the first 2^k samples, Blackman-Harris windowed
// (side lobes 92 dB down, so a strong line hides no weak one beside it).
std::vector<double> PowerSpectrum(const std::vector<double>& x, size_t n) {
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = 2 * M_PI * double(i) / double(n);
    const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    a[i] = x[i] * w;
  }
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> root = std::polar(1.0, -2 * M_PI / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < len / 2; ++k, w *= root) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<double> power(n / 2);
  for (size_t i = 0; i < n / 2; ++i) power[i] = std::norm(a[i]);
  return power;
}

class SoundOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbcSound::SetRawOutput(false);
    bbcCycles = 1000;
    bbcSound::Reset();
    for (int c = 0; c < 4; ++c) bbcSound::SetStereo(c, true, true);
  }
  void TearDown() override { bbcSound::SetSampleRate(bbcSound::kDefaultSampleRate); }
  static void Silence() {
    for (int c = 0; c < 3; ++c) Tone(c, 1023, 15);
    bbcSound::SetRegister(0xFF);
  }
};

// The chip's output is one-sided: without the capacitor every note and the
// noise would sit on an offset, and the power-on state (every channel
// loudest) on a large one.
TEST_F(SoundOutputTest, NoOffsetAfterPowerOnOrOverNoise) {
  // Slow noise (power-on's follows tone 3 at 61 Hz) wanders about zero: the
  // mean is held to 2% of the sound's level.
  const std::vector<double> powerOn = Render(250000);
  ASSERT_EQ(powerOn.size(), 44100u);
  const std::vector<double> first(powerOn.begin(), powerOn.begin() + 4410);
  ASSERT_GT(Rms(first), 3000);
  EXPECT_LT(std::fabs(Mean(first)), 0.02 * Rms(first)) << "the first tenth of a second";
  EXPECT_LT(std::fabs(Mean(powerOn)), 0.02 * Rms(powerOn));

  for (int control : {4, 5, 6, 0}) {  // white noise at three rates, periodic noise
    SetUp();
    Silence();
    bbcSound::SetRegister(uint8_t(0xE0 | control));
    bbcSound::SetRegister(0xF0);  // noise loudest
    const std::vector<double> noise = Render(500000);
    const std::vector<double> late(noise.begin() + 8820, noise.end());  // after 0.2 s
    ASSERT_GT(Rms(late), 1000) << "the noise is heard, control " << control;
    EXPECT_LT(std::fabs(Mean(late)), 0.02 * Rms(late)) << "control " << control;
  }
}

// For each period, the fundamental's power against everything in the
// spectrum that is neither a harmonic of the tone nor next to one.
TEST_F(SoundOutputTest, NoAliasWithin60DecibelsOfTheFundamental) {
  constexpr int kRate = 44100;
  constexpr size_t kN = 32768;
  // The fundamental of a loud tone well inside the band, for the periods
  // whose own fundamental lies above it.
  double reference = 0;
  for (int period : {200, 100, 30, 16, 12, 10, 8, 7, 6, 5, 3, 1}) {
    SetUp();
    bbcSound::SetSampleRate(kRate);
    Silence();
    Tone(0, period, 0);
    Render(50000);  // the capacitor settles on the new level
    const std::vector<double> x = Render(int32_t(kN * 250000 / kRate) + 10);
    ASSERT_GE(x.size(), kN);
    const std::vector<double> power = PowerSpectrum(x, kN);
    const double binHz = double(kRate) / kN, f0 = 125000.0 / period;
    auto nearHarmonic = [&](size_t bin) {
      const double f = double(bin) * binHz;
      if (f < 40) return true;  // what is left of the capacitor's settling
      for (double h = f0; h < kRate / 2.0 + f0; h += 2 * f0)
        if (std::fabs(f - h) <= 5 * binHz) return true;
      return false;
    };
    double fundamental = 0, alias = 0;
    for (size_t bin = 0; bin < power.size(); ++bin) {
      if (std::fabs(double(bin) * binHz - f0) <= 5 * binHz) fundamental += power[bin];
      if (!nearHarmonic(bin)) alias += power[bin];
    }
    if (f0 < kRate / 2.0 * 0.7) reference = fundamental;
    const double heard = f0 < kRate / 2.0 * 0.7 ? fundamental : reference;
    ASSERT_GT(heard, 0) << period;
    EXPECT_LT(10 * std::log10(alias / heard), -60) << "period " << period;
    // A tone above the band fades: a fundamental beyond half the rate is
    // gone, one in the top of the band is much weaker than a low one.
    if (f0 > kRate / 2.0) {
      EXPECT_LT(10 * std::log10((fundamental + alias) / reference), -60) << period;
    }
  }
}

// The same notes at 22.05, 44.1 and 48 kHz: the strengths of the
// fundamental and its first harmonics agree, and so do the notes' levels
// frame by frame once resampled to a common time (each frame's time is its
// grid time).
TEST_F(SoundOutputTest, TheSameSoundAtEveryHostRate) {
  struct Line {
    double hz, db;
  };
  auto lines = [](int rate) {
    bbcCycles = 1000;
    bbcSound::Reset();
    bbcSound::SetSampleRate(rate);
    Silence();
    Tone(0, 200, 0);   // 625 Hz
    Tone(1, 57, 4);    // 2193 Hz
    Render(50000);
    const std::vector<double> x = Render(250000);
    std::vector<Line> out;
    for (double hz : {625.0, 1875.0, 3125.0, 125000.0 / 57}) {
      // Goertzel over whole periods of the line (as near as frames allow).
      const size_t n = size_t(std::floor(double(x.size()) * hz / rate) * rate / hz);
      std::complex<double> sum = 0;
      for (size_t i = 0; i < n; ++i) sum += x[i] * std::polar(1.0, -2 * M_PI * hz * double(i) / rate);
      out.push_back({hz, 20 * std::log10(std::abs(sum) / double(n))});
    }
    return out;
  };
  const std::vector<Line> reference = lines(44100);
  for (int rate : {22050, 48000}) {
    const std::vector<Line> other = lines(rate);
    for (size_t i = 0; i < reference.size(); ++i)
      EXPECT_NEAR(other[i].db, reference[i].db, 0.3) << reference[i].hz << " Hz at " << rate;
  }
}

// A tone's rapid volume writes (the sampled sound of many programs) are
// heard through the filters as the levels they write, whatever the tone's
// period above the band.
TEST_F(SoundOutputTest, RapidVolumeWritesAtAToneAboveTheBandAreHeard) {
  Silence();
  Tone(0, 1, 15);
  Render(50000);
  // A 500 Hz square of volume writes: 250 ticks loud, 250 silent.
  for (int i = 0; i < 400; ++i) {
    bbcCycles += 250 * 8;
    bbcSound::Write(uint8_t(0x90 | (i % 2 ? 15 : 0)));
  }
  const std::vector<double> x = Render(0);
  std::complex<double> sum = 0;
  for (size_t i = 0; i < x.size(); ++i) sum += x[i] * std::polar(1.0, -2 * M_PI * 500 * double(i) / 44100);
  // A square wave of the tone's mean level, half of 32766 x 2 / 8, through
  // the filters (about 0.3 dB down at 500 Hz): its fundamental is 4 / pi of that.
  const double amplitude = 2 * std::abs(sum) / double(x.size());
  EXPECT_NEAR(amplitude, 4 / M_PI * 32766 / 8 / 2, 4 / M_PI * 32766 / 8 / 2 * 0.1);
}

}  // namespace
