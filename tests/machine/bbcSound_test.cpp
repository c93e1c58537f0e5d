// The SN76489: register writes, tables, the write queue, the chip's clock
// and the four sample generators, checked on the waveforms they produce and
// on the sample grid, which only emulated time moves.
#include "machine/bbcSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "machine/bbcState.h"

namespace {

struct Format {
  const char* name;
  bbcSound::Generator generate;
  bool stereo, wide;
  uint32_t FrameBytes() const { return (wide ? 2 : 1) * (stereo ? 2 : 1); }
};
const Format kMono8{"Mono8", bbcSound::RenderMono8, false, false};
const Format kStereo8{"Stereo8", bbcSound::RenderStereo8, true, false};
const Format kMono16{"Mono16", bbcSound::RenderMono16, false, true};
const Format kStereo16{"Stereo16", bbcSound::RenderStereo16, true, true};
const Format kFormats[] = {kMono8, kStereo8, kMono16, kStereo16};

// Decoded output: one value per frame and side (mono fills both sides).
struct Output {
  std::vector<int> left, right;
};

Output Decode(const Format& f, const std::vector<uint8_t>& bytes) {
  Output out;
  for (size_t at = 0; at + f.FrameBytes() <= bytes.size(); at += f.FrameBytes()) {
    auto sample = [&](size_t i) {
      return f.wide ? int(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8))) : int(bytes[i]);
    };
    out.left.push_back(sample(at));
    out.right.push_back(f.stereo ? sample(at + (f.wide ? 2 : 1)) : sample(at));
  }
  return out;
}

void Elapse(int32_t ticks) { bbcCycles += ticks * 8; }

// Lets `ticks` chip ticks pass and renders every frame due, checking that a
// generator writes no further than the frames it reports.
Output Render(const Format& f, int32_t ticks) {
  Elapse(ticks);
  const uint32_t due = bbcSound::FramesDue();
  std::vector<uint8_t> bytes((due + 2) * f.FrameBytes(), 0xEE);
  const uint32_t made = f.generate(bytes.data(), due);
  EXPECT_EQ(made, due);
  for (size_t i = made * f.FrameBytes(); i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0xEE) << "byte " << i;
  bytes.resize(made * f.FrameBytes());
  return Decode(f, bytes);
}

void Tone(int channel, int period, int attenuation) {
  bbcSound::SetRegister(uint8_t(0x80 | channel << 5 | (period & 0x0F)));
  bbcSound::SetRegister(uint8_t((period >> 4) & 0x3F));
  bbcSound::SetRegister(uint8_t(0x90 | channel << 5 | attenuation));
}
void NoiseControl(int control) { bbcSound::SetRegister(uint8_t(0xE0 | control)); }
void NoiseVolume(int attenuation) { bbcSound::SetRegister(uint8_t(0xF0 | attenuation)); }

// Starts a tone's half period now, high: the wave is then high for its
// first N ticks.
void StartPhase(int channel) {
  bbcSound::channels[channel].counter = bbcSound::channels[channel].period;
  bbcSound::channels[channel].sign = 1;
}

// The tick of frame j on the grid at `rate`.
int64_t FrameTick(int64_t j, int rate) { return j * 250000 / rate; }

// Sign of a square wave with a half period of n ticks, started high at
// tick 0, at frame j.
int ToneSign(int64_t j, int n, int rate) { return (FrameTick(j, rate) / n) % 2 == 0 ? 1 : -1; }

class SoundTest : public ::testing::Test {
 protected:
  // The chip's own output, sampled: the output stage has tests of its own
  // (bbcSoundOutput_test.cpp).
  void SetUp() override {
    bbcSound::SetRawOutput(true);
    bbcCycles = 1000;
    ResetSilent();
  }
  // The chip reset at the current cycle count with every channel silent.
  static void ResetSilent() {
    bbcSound::Reset();
    for (int c = 0; c < 4; ++c) bbcSound::SetStereo(c, true, true);
    for (int c = 0; c < 3; ++c) Tone(c, 254, 15);
    NoiseVolume(15);
  }
  void TearDown() override {
    bbcSound::SetRawOutput(false);
    for (int c = 0; c < 4; ++c) bbcSound::SetStereo(c, true, true);
    bbcSound::SetSampleRate(bbcSound::kDefaultSampleRate);
  }
};

TEST_F(SoundTest, ResetGivesThePowerOnState) {
  bbcCycles = 12345;
  bbcSound::Write(0x90);
  bbcSound::clock = 99;
  bbcSound::Reset();
  EXPECT_EQ(bbcSound::lastUpdateTick, 12345 / 8);
  EXPECT_EQ(bbcSound::clock, 0u);
  EXPECT_EQ(bbcSound::queueCount, 0);
  EXPECT_EQ(bbcSound::latchedRegister, 0);
  for (const bbcSoundChannel& c : bbcSound::channels) {
    EXPECT_EQ(c.volume, 0);
    EXPECT_EQ(c.period, 1023);
    EXPECT_EQ(c.counter, 1);
    EXPECT_EQ(c.sign, 1);
  }
  EXPECT_EQ(bbcSound::noiseShift, 0x4000);
  EXPECT_EQ(bbcSound::noiseOutput, 0);
  EXPECT_FALSE(bbcSound::IsRecording());
  EXPECT_EQ(bbcSound::SampleRate(), 44100);
}

TEST_F(SoundTest, FrequencyTableAndTheShortestHeardPeriod) {
  EXPECT_DOUBLE_EQ(bbcSound::frequency[0], 4000000.0 / (32 * 1024));  // 0 is the longest, 1024
  EXPECT_DOUBLE_EQ(bbcSound::frequency[1], 125000);
  EXPECT_DOUBLE_EQ(bbcSound::frequency[2], 62500);
  EXPECT_DOUBLE_EQ(bbcSound::frequency[16], 7812.5);
  EXPECT_DOUBLE_EQ(bbcSound::frequency[1023], 4000000.0 / (32 * 1023));
  // A half period of N ticks (4 N us) shorter than one sample is too high to render.
  struct Case {
    int rate;
    uint32_t shortest;
  };
  for (const Case c : {Case{44100, 6}, Case{48000, 6}, Case{22050, 12}, Case{8000, 32}, Case{250000, 1},
                       Case{0, 1024}, Case{-5, 1024}}) {
    bbcSound::SetSampleRate(c.rate);
    EXPECT_EQ(bbcSound::shortestHeardPeriod, c.shortest) << c.rate;
  }
}

TEST_F(SoundTest, VolumeTablesFallTwoDecibelsAStep) {
  const int level8[16] = {126, 100, 80, 63, 50, 40, 32, 25, 20, 16, 13, 10, 8, 6, 5, 0};
  const int level16[16] = {32766, 26027, 20674, 16422, 13044, 10362, 8230, 6538,
                           5193,  4125,  3277,  2603,  2067,  1642,  1304, 0};
  for (int a = 0; a < 16; ++a) {
    EXPECT_EQ(bbcSound::level8[a], level8[a]) << a;
    EXPECT_EQ(bbcSound::level16[a], level16[a]) << a;
  }
}

// Measured on generated samples: a tone's pitch from its zero crossings over
// two seconds (within 1 cent of 4 MHz / 32 N wherever the rate renders the
// tone), and its level for every attenuation (within 0.5 dB of 2 dB a step).
TEST_F(SoundTest, MeasuredPitchAndAttenuationFollowTheDatasheet) {
  constexpr int kRate = 44100;
  struct Measured {
    double hz, amplitude;
  };
  const auto measure = [this](int period, int attenuation) {
    SetUp();
    bbcSound::SetSampleRate(kRate);
    Tone(0, period, attenuation);
    const Output out = Render(kMono16, 500000);  // two seconds
    // The first and last rising crossings, and the rises between them.
    long first = -1, last = -1, rises = 0;
    double sumSquares = 0;
    for (size_t k = 1; k < out.left.size(); ++k) {
      sumSquares += double(out.left[k]) * out.left[k];
      if (out.left[k - 1] < 0 && out.left[k] >= 0) {
        if (first < 0) first = long(k);
        last = long(k);
        ++rises;
      }
    }
    const double hz = rises > 1 ? double(rises - 1) * kRate / double(last - first) : 0;
    return Measured{hz, std::sqrt(sumSquares / double(out.left.size() - 1))};
  };
  for (int period : {0, 1, 5, 8, 100, 969, 1023}) {
    const double expected = 4000000.0 / (32.0 * (period ? period : 1024));
    const bool rendered = expected < kRate / 2.0;
    const Measured loudest = measure(period, 0);
    if (rendered) {
      // Zero crossings land on whole frames: over two seconds that error is
      // below a part in 10^4 of a period count, well under a cent.
      EXPECT_NEAR(1200.0 * std::log2(loudest.hz / expected), 0.0, 1.0) << "period " << period;
    }
    for (int a = 1; a < 15; ++a) {
      const double db = 20.0 * std::log10(measure(period, a).amplitude / loudest.amplitude);
      EXPECT_NEAR(db, -2.0 * a, 0.5) << "period " << period << " attenuation " << a;
    }
    EXPECT_EQ(measure(period, 15).amplitude, 0.0) << "period " << period;
  }
}

TEST_F(SoundTest, RegisterWrites) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int channel;
    bool volume;
    int expected;
  };
  const Case cases[] = {
      {"latch then data sets a tone period", {0x80 | 0x20 | 0x05, 0x2A}, 1, false, 0x2A * 16 + 5},
      {"a latch byte keeps bits 4-9 of the period", {0xC3, 0x3F, 0xC9}, 2, false, 0x3F0 | 9},
      {"a data byte keeps the period's low 4 bits", {0x87, 0x01, 0x3F}, 0, false, 0x3F7},
      {"data bytes take only 6 bits", {0x80, 0x00, 0x7F}, 0, false, 0x3F0},
      {"data byte after a volume latch replaces the volume", {0xB4, 0x2B}, 1, true, 0x2B},
      {"a volume latch keeps bits 4-5", {0xB4, 0x2B, 0xB1}, 1, true, 0x21},
      {"noise control takes the data byte whole", {0xE1, 0x3E}, 3, false, 0x3E},
      {"a noise control latch keeps the stored upper bits", {0xE5}, 3, false, 0x3F5},
  };
  for (const Case& c : cases) {
    bbcSound::Reset();
    for (uint8_t b : c.bytes) bbcSound::SetRegister(b);
    const bbcSoundChannel& ch = bbcSound::channels[c.channel];
    EXPECT_EQ(c.volume ? ch.volume : ch.period, c.expected) << c.what;
  }
}

TEST_F(SoundTest, OnlyTheLowFourVolumeBitsAreHeard) {
  Tone(0, 1, 0);                  // constant level
  bbcSound::SetRegister(0x90);    // latch channel 0 volume
  bbcSound::SetRegister(0x3A);    // 0x3A: attenuation 10 to the ear
  EXPECT_EQ(bbcSound::channels[0].volume, 0x3A);
  const Output out = Render(kStereo16, 100);
  ASSERT_EQ(out.left.size(), 18u);  // 100 ticks at 44100 Hz: frames 0 to 17
  EXPECT_EQ(out.left[5], bbcSound::level16[10] / 4);
}

TEST_F(SoundTest, EveryNoiseControlWriteResetsTheShiftRegister) {
  struct Case {
    uint8_t before, probe;
    bool resets;
  };
  const Case cases[] = {
      {0x80, 0xE4, true},   // a latch byte to the noise control
      {0xE0, 0x05, true},   // a data byte while the noise control is latched
      {0xF0, 0xE7, true},   // from the noise volume to the noise control
      {0xE0, 0xF5, false},  // the noise volume is not the noise control
      {0xF0, 0x05, false},  // nor is a data byte to it
      {0xC0, 0x05, false},  // nor tone 2's period
  };
  for (const Case& c : cases) {
    bbcSound::SetRegister(c.before);
    bbcSound::noiseShift = 0x1234;
    bbcSound::SetRegister(c.probe);
    EXPECT_EQ(bbcSound::noiseShift, c.resets ? 0x4000 : 0x1234) << std::hex << int(c.before) << " " << int(c.probe);
  }
}

// A tone's square wave: level from the volume table, flipping every N
// ticks, for a few periods and volumes at a few sample rates.
TEST_F(SoundTest, ToneWaveformHasTheTablePeriodAndAmplitude) {
  struct Case {
    int rate, period, attenuation;
  };
  for (Case c : {Case{44100, 254, 0}, Case{44100, 6, 3}, Case{44100, 1023, 7}, Case{48000, 100, 14},
                 Case{22050, 17, 1}}) {
    SetUp();
    bbcSound::SetSampleRate(c.rate);
    Tone(1, c.period, c.attenuation);
    StartPhase(1);
    const Output out = Render(kStereo16, 25000);
    ASSERT_EQ(out.left.size(), size_t(c.rate / 10));
    const int amplitude = bbcSound::level16[c.attenuation] / 4;
    for (size_t k = 0; k < out.left.size(); ++k) {
      ASSERT_EQ(out.left[k], ToneSign(int64_t(k), c.period, c.rate) * amplitude)
          << "period " << c.period << " frame " << k;
      ASSERT_EQ(out.right[k], out.left[k]);
    }
  }
}

TEST_F(SoundTest, ToneFrequencyIsFourMegahertzOverThirtyTwoN) {
  // Period 227 is about 550.6 Hz: count rising edges over one second.
  Tone(0, 227, 0);
  const Output out = Render(kMono16, 250000);
  ASSERT_EQ(out.left.size(), 44100u);
  int rising = 0;
  for (size_t k = 1; k < out.left.size(); ++k) rising += out.left[k - 1] < 0 && out.left[k] > 0;
  EXPECT_NEAR(rising, 4000000.0 / (32 * 227), 1.0);
}

// A run of writes to every channel over 1.2 s of emulated time, replayed
// with the chip brought up to now at whatever moments a host picks, with
// or without samples: the chip and the samples are the same.
struct Feeds {
  const char* name;
  std::vector<int32_t> steps;  // ticks between updates
  size_t silentUpdates;        // the first updates make no samples
};

struct ScoreRun {
  std::vector<int> samples;
  std::map<int32_t, std::vector<bbcSoundChannel>> states;  // the chip at each update, by its tick
  uint16_t noiseShift = 0;
};

ScoreRun PlayScore(const Feeds& feeds, int rate) {
  bbcCycles = 1000;
  bbcSound::Reset();
  bbcSound::SetSampleRate(rate);
  // Every 997 ticks a write: tone periods across the range, volumes, and
  // the noise at each rate (rate 3 following tone 2).
  std::vector<std::pair<int32_t, uint8_t>> score;
  std::mt19937 random(4);
  for (int32_t t = 3; t < 300000; t += 997) {
    const int channel = int(random() % 4);
    score.push_back({t, uint8_t(channel == 3 ? 0xE0 | (random() % 8) : 0x80 | channel << 5 | (random() % 16))});
    if (channel < 3) score.push_back({t + 1, uint8_t(random() % 64)});
    score.push_back({t + 2, uint8_t(0x90 | channel << 5 | (random() % 16))});
  }
  ScoreRun run;
  int32_t at = 0;
  size_t next = 0, update = 0;
  std::vector<int32_t> steps = feeds.steps;
  for (size_t i = 0; at < 300000; ++i, ++update) {
    const int32_t to = std::min<int32_t>(at + steps[i % steps.size()], 300000);
    for (; next < score.size() && score[next].first < to; ++next) {
      bbcCycles = 1000 + 8 * score[next].first;
      bbcSound::Write(score[next].second);
    }
    bbcCycles = 1000 + 8 * to;
    if (update < feeds.silentUpdates) {
      bbcSound::ApplyQueuedWrites();
    } else {
      const Output out = Render(kMono16, 0);
      run.samples.insert(run.samples.end(), out.left.begin(), out.left.end());
    }
    at = to;
    run.states[at].assign(std::begin(bbcSound::channels), std::end(bbcSound::channels));
  }
  run.noiseShift = bbcSound::noiseShift;
  return run;
}

TEST_F(SoundTest, TheChipAndItsSamplesDependOnEmulatedTimeAlone) {
  const Feeds regular{"every 20 ms", {5000}, 0};
  const Feeds feeds[] = {
      {"uneven host feeds", {1, 4999, 1234, 8766, 13, 20000, 4987, 5000, 2}, 0},
      {"a tick at a time for a while", {1, 1, 1, 1, 1, 3, 4992, 5000}, 0},
      {"no samples for the first half second", {5000}, 25},
      {"no samples, unevenly, for the first third", {777, 4223, 10000}, 12},
  };
  for (int rate : {44100, 48000, 22050, 8000}) {
    const ScoreRun reference = PlayScore(regular, rate);
    ASSERT_EQ(reference.samples.size(), size_t(rate) * 6 / 5) << rate;  // 1.2 s
    for (const Feeds& f : feeds) {
      const ScoreRun run = PlayScore(f, rate);
      EXPECT_EQ(run.noiseShift, reference.noiseShift) << f.name << " at " << rate;
      // Updates at the same tick see the same chip.
      int common = 0;
      for (const auto& [tick, state] : run.states) {
        const auto same = reference.states.find(tick);
        if (same == reference.states.end()) continue;
        ++common;
        EXPECT_EQ(state, same->second) << f.name << " at " << rate << ", tick " << tick;
      }
      EXPECT_GE(common, 3) << f.name;
      // The samples made are the reference's last ones, frame for frame.
      ASSERT_LE(run.samples.size(), reference.samples.size()) << f.name;
      const size_t skipped = reference.samples.size() - run.samples.size();
      EXPECT_EQ(f.silentUpdates == 0, skipped == 0) << f.name;
      EXPECT_TRUE(std::equal(run.samples.begin(), run.samples.end(), reference.samples.begin() + long(skipped)))
          << f.name << " at " << rate;
    }
  }
}

TEST_F(SoundTest, TheSampleRateChangesNeitherTheChipNorItsPhase) {
  const Feeds regular{"every 20 ms", {5000}, 0};
  const ScoreRun a = PlayScore(regular, 44100), b = PlayScore(regular, 8000), c = PlayScore({"none", {5000}, 1000}, 44100);
  EXPECT_EQ(a.states, b.states);
  EXPECT_EQ(a.states, c.states);
  EXPECT_EQ(a.noiseShift, c.noiseShift);
}

TEST_F(SoundTest, HalfPeriodBelowOneSampleGivesTheVolumeAsAConstant) {
  for (int period : {1, 5}) {
    SetUp();
    Tone(2, period, 4);
    const Output out = Render(kStereo16, 5000);
    for (size_t k = 0; k < out.left.size(); ++k) ASSERT_EQ(out.left[k], bbcSound::level16[4] / 4) << period;
    // The counter still runs: from tick 1, 5000 flips at half period 1
    // and 1000 at 5, the last at tick 4996.
    EXPECT_EQ(bbcSound::channels[2].sign, 1) << period;
    EXPECT_EQ(bbcSound::channels[2].counter, 1) << period;
  }
}

TEST_F(SoundTest, RapidVolumeWritesPlayAsSampledSound) {
  bbcSound::SetSampleRate(125000);  // a frame every 2 ticks
  Tone(0, 1, 15);                   // half period 1: shorter than a frame
  // One volume write every 10 ticks, a ramp of attenuations, then render.
  for (int i = 0; i < 16; ++i) {
    Elapse(10);
    bbcSound::Write(uint8_t(0x90 | (15 - i)));
  }
  const Output out = Render(kMono16, 40);  // 200 ticks: 100 frames
  ASSERT_EQ(out.left.size(), 100u);
  for (int i = 0; i < 16; ++i) {
    // Write i is stamped at tick 10 (i + 1): frame 5 (i + 1) is the first at or after it.
    const int from = 5 * (i + 1);
    EXPECT_EQ(out.left[from], bbcSound::level16[15 - i] / 4) << i;
    EXPECT_EQ(out.left[from - 1], i == 0 ? 0 : bbcSound::level16[16 - i] / 4) << i;
  }
}

// Noise output after s shifts of the periodic register from 0x4000: the one
// set bit reaches bit 0 every 15 shifts.
int PeriodicNoiseBit(int64_t shifts) { return shifts > 0 && shifts % 15 == 0; }

TEST_F(SoundTest, PeriodicNoiseGivesOneOneEveryFifteenShifts) {
  struct Case {
    int control, half;
  };
  // Rates 0-2 have half periods of 16, 32, 64 ticks; rate 3 follows tone 2.
  for (Case c : {Case{0, 16}, Case{1, 32}, Case{2, 64}, Case{3, 40}}) {
    SetUp();
    Tone(2, c.control == 3 ? c.half : 254, 15);
    NoiseControl(c.control);
    NoiseVolume(0);
    const Output out = Render(kStereo16, 113378);  // 20000 frames
    ASSERT_EQ(out.left.size(), 20000u);
    for (int64_t k = 0; k < 20000; ++k) {
      // From reset the noise's wave falls at tick 1 and flips every half
      // period after; it shifts as it rises.
      const int64_t t = FrameTick(k, 44100);
      const int64_t flips = t == 0 ? 0 : 1 + (t - 1) / c.half;
      ASSERT_EQ(out.left[k], PeriodicNoiseBit(flips / 2) * (bbcSound::level16[0] / 4))
          << "rate " << c.control << " frame " << k;
    }
    int ones = 0;
    for (size_t k = 1; k < out.left.size(); ++k) ones += out.left[k - 1] == 0 && out.left[k] > 0;
    EXPECT_GT(ones, 10) << "rate " << c.control;
  }
}

// Steps the chip one tick at a time and records each new shift register.
std::vector<uint16_t> NoiseRegisters(int shifts) {
  std::vector<uint16_t> seen;
  uint16_t last = bbcSound::noiseShift;
  while (int(seen.size()) < shifts) {
    Elapse(1);
    bbcSound::ApplyQueuedWrites();
    if (bbcSound::noiseShift != last) seen.push_back(last = bbcSound::noiseShift);
  }
  return seen;
}

TEST_F(SoundTest, WhiteNoiseRunsThroughAllFifteenBitStatesButOne) {
  Tone(2, 1, 15);  // rate 3 at the shortest half period: a shift every other tick
  NoiseControl(4 | 3);
  const std::vector<uint16_t> registers = NoiseRegisters(32767);
  // The first shifts fill the register with ones from the top (the feedback
  // is NOT (bit 0 XOR bit 1)); the output first sounds on shift 14.
  EXPECT_EQ(registers[0], 0x6000);
  EXPECT_EQ(registers[1], 0x7000);
  EXPECT_EQ(registers[12], 0x7FFE);
  EXPECT_EQ(registers[13], 0x3FFF);
  std::vector<bool> visited(0x8000);
  for (int i = 0; i < 32766; ++i) {
    ASSERT_LT(registers[i], 0x7FFF) << "shift " << i + 1;  // all ones would lock up
    ASSERT_FALSE(visited[registers[i]]) << "state repeats after " << i + 1 << " shifts";
    ASSERT_NE(registers[i], 0x4000) << "back at the start after " << i + 1 << " shifts";
    visited[registers[i]] = true;
  }
  EXPECT_EQ(registers[32766], 0x4000);
}

TEST_F(SoundTest, NoiseShiftsAtItsOwnRateWhateverTheSampleRate) {
  // Rate 3 on tone 2's half period of 1 tick shifts every other tick, far
  // above any sample rate: 1000 ticks are 500 shifts, as 500 single steps give.
  for (int rate : {44100, 8000}) {
    SetUp();
    bbcSound::SetSampleRate(rate);
    Tone(2, 1, 15);
    NoiseControl(4 | 3);
    Render(kMono16, 1000);
    const uint16_t rendered = bbcSound::noiseShift;
    SetUp();
    Tone(2, 1, 15);
    NoiseControl(4 | 3);
    const std::vector<uint16_t> stepped = NoiseRegisters(500);
    EXPECT_EQ(rendered, stepped.back()) << rate;
  }
}

// What one channel adds for each generator and each pair of enables, for a
// tone (with the 8-bit centre offset) and for a constant level (without).
TEST_F(SoundTest, LeftAndRightEnables) {
  for (const Format& f : kFormats) {
    for (int enables = 0; enables < 4; ++enables) {
      for (bool constant : {false, true}) {
        SetUp();
        const bool left = enables & 1, right = enables & 2;
        for (int c = 1; c < 4; ++c) bbcSound::SetStereo(c, false, false);
        bbcSound::SetStereo(0, left, right);
        Tone(0, constant ? 1 : 254, 0);
        StartPhase(0);
        const int level = (f.wide ? bbcSound::level16 : bbcSound::level8)[0];
        const int centre = f.wide ? 0 : 128;
        const Output out = Render(f, 5000);
        ASSERT_EQ(out.left.size(), 882u);
        for (int k = 0; k < 882; ++k) {
          const int value = constant ? level : ToneSign(k, 254, 44100) * level + centre;
          int expectLeft, expectRight;
          if (!f.stereo) {
            expectLeft = expectRight = (constant || left || right) ? value / 4 : 0;
          } else {
            expectLeft = left ? value / 4 : 0;
            expectRight = right ? value / 4 : 0;
          }
          ASSERT_EQ(out.left[k], expectLeft) << f.name << " enables " << enables << " constant " << constant;
          ASSERT_EQ(out.right[k], expectRight) << f.name << " enables " << enables << " constant " << constant;
        }
      }
    }
  }
}

TEST_F(SoundTest, SilenceIsTheCentreOnlyWhileChannelsAreEnabled) {
  for (const Format& f : kFormats) {
    SetUp();
    Output out = Render(f, 5000);
    const int centre = f.wide ? 0 : 128;
    EXPECT_EQ(out.left[50], centre) << f.name;
    EXPECT_EQ(out.right[50], centre) << f.name;
    for (int c = 0; c < 4; ++c) bbcSound::SetStereo(c, false, false);
    out = Render(f, 5000);
    EXPECT_EQ(out.left[50], 0) << f.name;
    EXPECT_EQ(out.right[50], 0) << f.name;
  }
}

TEST_F(SoundTest, FourChannelsMixAndDivideByFour) {
  for (int c = 0; c < 3; ++c) Tone(c, 1, c);  // constant levels 126, 100, 80 / 32766...
  NoiseVolume(0);
  NoiseControl(0);
  const Output wide = Render(kMono16, 5000);
  // The noise is silent until its first set bit, 15 shifts in.
  EXPECT_EQ(wide.left[0], (32766 + 26027 + 20674) / 4);
  SetUp();
  for (int c = 0; c < 3; ++c) Tone(c, 1, c);
  const Output narrow = Render(kMono8, 5000);
  EXPECT_EQ(narrow.left[0], (126 + 100 + 80 + 128) / 4);  // the silent noise still adds its centre
}

// The first frame at `rate` whose tick is at or after `tick`.
int64_t FirstFrameAtOrAfter(int64_t tick, int rate) {
  int64_t j = 0;
  while (FrameTick(j, rate) < tick) ++j;
  return j;
}

TEST_F(SoundTest, AWriteIsHeardFromTheFirstFrameAtOrAfterItsTick) {
  struct Case {
    int32_t offset;
    std::vector<int32_t> updates;  // ticks from the write to each update
    int rate;
  };
  const Case cases[] = {
      {2500, {2500}, 48000},            // half-way in 20 ms at 48 kHz
      {2500, {2500}, 44100},            // the same at 44.1 kHz
      {2500, {1, 2499}, 44100},         // an update just after the write
      {0, {5000}, 44100},               // at the last update's own tick
      {4999, {1}, 44100},               // in the last tick
      {1234, {100, 7, 3659}, 22050},    // three updates
      {101, {50}, 125000},              // a frame every 2 ticks
  };
  for (const Case& c : cases) {
    SetUp();
    bbcSound::SetSampleRate(c.rate);
    Tone(0, 1, 15);  // a constant level, so the change lands on one frame
    std::vector<int> heard;
    const Output before = Render(kStereo16, c.offset);
    heard.insert(heard.end(), before.left.begin(), before.left.end());
    bbcSound::Write(0x90);
    for (int32_t ticks : c.updates) {
      const Output out = Render(kStereo16, ticks);
      heard.insert(heard.end(), out.left.begin(), out.left.end());
    }
    const int64_t from = FirstFrameAtOrAfter(c.offset, c.rate);
    for (size_t k = 0; k < heard.size(); ++k)
      ASSERT_EQ(heard[k], int64_t(k) < from ? 0 : 32766 / 4) << "offset " << c.offset << " frame " << k;
    EXPECT_EQ(bbcSound::queueCount, 0);
  }
}

TEST_F(SoundTest, NothingElapsedLeavesTheQueueAlone) {
  bbcSound::Write(0x90);
  int16_t frame[2] = {7, 7};
  EXPECT_EQ(bbcSound::FramesDue(), 0u);
  EXPECT_EQ(bbcSound::RenderStereo16(reinterpret_cast<uint8_t*>(frame), 1), 0u);
  EXPECT_EQ(bbcSound::queueCount, 1);
  EXPECT_EQ(frame[0], 7);
  EXPECT_EQ(bbcSound::channels[0].volume, 15);
}

TEST_F(SoundTest, ApplyingTheQueueCatchesUpWithoutSamples) {
  Elapse(10);
  bbcSound::Write(0x90);
  Elapse(10);
  bbcSound::Write(0xB3);
  Elapse(10);
  EXPECT_EQ(bbcSound::RenderMono16(nullptr, 100), 0u);
  EXPECT_EQ(bbcSound::queueCount, 0);
  EXPECT_EQ(bbcSound::channels[0].volume, 0);
  EXPECT_EQ(bbcSound::channels[1].volume, 3);
  EXPECT_EQ(bbcSound::lastUpdateTick, bbcChipTick());
  EXPECT_EQ(bbcSound::clock, 30u);
  Elapse(10);
  bbcSound::Write(0xD1);
  Elapse(1);
  bbcSound::ApplyQueuedWrites();
  EXPECT_EQ(bbcSound::channels[2].volume, 1);
  EXPECT_EQ(bbcSound::clock, 41u);
}

TEST_F(SoundTest, FramesPastTheCapacityAreDropped) {
  Tone(0, 254, 0);
  StartPhase(0);
  Elapse(5000);
  ASSERT_EQ(bbcSound::FramesDue(), 882u);
  uint8_t bytes[44];
  std::memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(bbcSound::RenderStereo16(bytes, 10), 10u);
  EXPECT_EQ(int16_t(bytes[0] | bytes[1] << 8), 32766 / 4);
  for (size_t i = 40; i < sizeof bytes; ++i) EXPECT_EQ(bytes[i], 0xEE);
  // The chip is at now: the next frames are those of the next interval.
  EXPECT_EQ(bbcSound::FramesDue(), 0u);
  EXPECT_EQ(bbcSound::clock, 5000u);
}

TEST_F(SoundTest, GeneratorForPicksByBitsAndStereo) {
  EXPECT_EQ(bbcSound::GeneratorFor(8, false), &bbcSound::RenderMono8);
  EXPECT_EQ(bbcSound::GeneratorFor(8, true), &bbcSound::RenderStereo8);
  EXPECT_EQ(bbcSound::GeneratorFor(16, false), &bbcSound::RenderMono16);
  EXPECT_EQ(bbcSound::GeneratorFor(16, true), &bbcSound::RenderStereo16);
}

TEST_F(SoundTest, SecondWriteInTheSameTickIsLost) {
  bbcCycles = 8000;
  bbcSound::Write(0x90);
  bbcCycles = 8007;  // still tick 1000
  bbcSound::Write(0xB0);
  EXPECT_EQ(bbcSound::queueCount, 1);
  bbcCycles = 8008;
  bbcSound::Write(0xB0);
  EXPECT_EQ(bbcSound::queueCount, 2);
  EXPECT_EQ(bbcSound::queue[1].tick, 1001);
}

TEST_F(SoundTest, QueueOverflowSaysSoAndKeepsTheRegistersInStep) {
  for (int i = 0; i < bbcSound::kQueueCapacity; ++i) {
    Elapse(1);
    bbcSound::Write(uint8_t(i == bbcSound::kQueueCapacity - 1 ? 0x92 : 0x9F));
  }
  EXPECT_EQ(bbcSound::queueCount, bbcSound::kQueueCapacity);
  testing::internal::CaptureStdout();
  Elapse(1);
  bbcSound::Write(0xB4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "bbcSound::Write: overflow. Resetting. Some sound will be lost.\n");
  EXPECT_EQ(bbcSound::queueCount, 1);
  EXPECT_EQ(bbcSound::channels[0].volume, 2);  // the last dropped byte reached the chip
  EXPECT_EQ(bbcSound::clock, uint64_t(bbcSound::kQueueCapacity + 1));  // at its tick, in time
  Render(kMono16, 100);
  EXPECT_EQ(bbcSound::channels[1].volume, 4);
}

TEST_F(SoundTest, TicksCountOnAcrossTheCycleCountWrap) {
  bbcCycles = INT32_MAX - 8 * 2500 + 1;
  ResetSilent();
  bbcSound::SetSampleRate(125000);
  Tone(0, 1, 15);
  Elapse(2500);  // the cycle count wraps here
  EXPECT_LT(bbcCycles, 0);
  bbcSound::Write(0x90);
  const Output out = Render(kMono16, 2500);
  ASSERT_EQ(out.left.size(), 2500u);
  EXPECT_EQ(out.left[1249], 0);
  EXPECT_EQ(out.left[1250], 32766 / 4);
  EXPECT_EQ(bbcSound::lastUpdateTick, bbcChipTick());
  EXPECT_EQ(bbcTicksBetween(bbcSound::queue[0].tick, bbcSound::lastUpdateTick), 2500u);
}

// Any bytes the CPU can write, at any times, any rates and any capacity:
// the generators stay inside what they report and the state in range.
TEST_F(SoundTest, NoByteRateOrCapacityReachesOutOfBounds) {
  std::mt19937 random(76489);
  for (int rate : {44100, 0, -1, 1, 8000, 96000, INT_MAX}) {
    bbcSound::SetSampleRate(rate);
    for (int round = 0; round < 60; ++round) {
      for (int i = 0; i < 50; ++i) {
        bbcCycles += int32_t(random() % 24);
        bbcSound::Write(uint8_t(random()));
      }
      const Format& f = kFormats[random() % 4];
      uint8_t a[67];
      std::memset(a, 0xA5, sizeof a);
      const uint32_t capacity = uint32_t(random() % 17);
      const uint32_t made = f.generate(round % 5 == 0 ? nullptr : a, capacity);
      ASSERT_LE(made, capacity);
      for (size_t i = made * f.FrameBytes(); i < sizeof a; ++i) ASSERT_EQ(a[i], 0xA5);
      for (const bbcSoundChannel& c : bbcSound::channels) {
        ASSERT_LE(c.volume, 0x3F);
        ASSERT_LE(c.period, 0x3FF);
        ASSERT_TRUE(c.sign == 1 || c.sign == -1);
        ASSERT_GE(c.counter, 1);
        ASSERT_LE(c.counter, 1024);
      }
      ASSERT_LT(bbcSound::latchedRegister, 8);
      ASSERT_LT(bbcSound::noiseShift, 0x8000);
      ASSERT_EQ(bbcSound::queueCount, 0);
    }
  }
  bbcSound::SetSampleRate(44100);
  bbcSound::SetStereo(-1, false, false);  // out of range channels are ignored
  bbcSound::SetStereo(4, false, false);
  EXPECT_TRUE(bbcSound::leftEnable[3]);
}

}  // namespace
