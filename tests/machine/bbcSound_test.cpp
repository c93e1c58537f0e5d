// The SN76489: register writes, tables, the write queue and the four sample
// generators, checked on the waveforms they produce.
#include "machine/bbcSound.h"

#include <gtest/gtest.h>

#include <climits>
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

// Lets `ticks` chip ticks pass and renders them into `frames` frames, split
// over regions of the given frame counts (one region by default).
Output Render(const Format& f, int32_t ticks, std::vector<uint32_t> regionFrames) {
  Elapse(ticks);
  std::vector<std::vector<uint8_t>> buffers;
  std::vector<void*> regions;
  std::vector<uint32_t> lengths;
  for (uint32_t n : regionFrames) buffers.emplace_back(n * f.FrameBytes(), 0xEE);
  for (auto& b : buffers) {
    regions.push_back(b.data());
    lengths.push_back(uint32_t(b.size()));
  }
  f.generate(regions.data(), lengths.data(), int(regions.size()));
  std::vector<uint8_t> all;
  for (auto& b : buffers) all.insert(all.end(), b.begin(), b.end());
  return Decode(f, all);
}
Output Render(const Format& f, int32_t ticks, uint32_t frames) {
  return Render(f, ticks, std::vector<uint32_t>{frames});
}

void Tone(int channel, int period, int attenuation) {
  bbcSound::SetRegister(uint8_t(0x80 | channel << 5 | (period & 0x0F)));
  bbcSound::SetRegister(uint8_t((period >> 4) & 0x3F));
  bbcSound::SetRegister(uint8_t(0x90 | channel << 5 | attenuation));
}
void NoiseControl(int control) { bbcSound::SetRegister(uint8_t(0xE0 | control)); }
void NoiseVolume(int attenuation) { bbcSound::SetRegister(uint8_t(0xF0 | attenuation)); }

// Sign of a square wave with half period h (1/256 samples) at frame k, the
// wave starting high with its counter at 0.
int ToneSign(int64_t k, int32_t h) { return (256 * k / h) % 2 == 0 ? 1 : -1; }

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
    for (int c = 0; c < 4; ++c) bbcSound::SetStereo(c, true, true);
  }
};

TEST_F(SoundTest, ResetGivesThePowerOnState) {
  bbcCycles = 12345;
  bbcSound::Write(0x90);
  bbcSound::Reset();
  EXPECT_EQ(bbcSound::lastUpdateTick, 12345 / 8);
  EXPECT_EQ(bbcSound::queueCount, 0);
  EXPECT_EQ(bbcSound::latchedRegister, 0);
  for (const bbcSoundChannel& c : bbcSound::channels) {
    EXPECT_EQ(c.volume, 0);
    EXPECT_EQ(c.period, 1023);
    EXPECT_EQ(c.counter, 0);
    EXPECT_EQ(c.sign, 1);
  }
  EXPECT_EQ(bbcSound::noiseShift, 0x4000);
  EXPECT_EQ(bbcSound::noiseOutput, 0);
  EXPECT_FALSE(bbcSound::IsRecording());
  EXPECT_EQ(bbcSound::halfPeriod[16], 722);  // 44100 Hz
}

TEST_F(SoundTest, FrequencyAndHalfPeriodTables) {
  EXPECT_EQ(bbcSound::frequency[0], 125000);
  EXPECT_EQ(bbcSound::frequency[1], 125000);
  EXPECT_EQ(bbcSound::frequency[2], 62500);
  EXPECT_EQ(bbcSound::frequency[16], 7812);
  EXPECT_EQ(bbcSound::frequency[1023], 122);
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(bbcSound::halfPeriod[n], 0) << n;
  EXPECT_EQ(bbcSound::halfPeriod[6], 270);
  EXPECT_EQ(bbcSound::halfPeriod[16], 722);
  EXPECT_EQ(bbcSound::halfPeriod[1023], 46268);

  bbcSound::SetSampleRate(48000);
  EXPECT_EQ(bbcSound::halfPeriod[16], int(48000.0 / 7812 * 128));
  bbcSound::SetSampleRate(8000);
  EXPECT_EQ(bbcSound::halfPeriod[16], 0);  // 131/256 of a sample: too high to render
  EXPECT_EQ(bbcSound::halfPeriod[32], int(8000.0 / 3906 * 128));
}

TEST_F(SoundTest, VolumeTablesAreLinear) {
  const int level8[16] = {126, 118, 110, 101, 93, 84, 76, 67, 59, 50, 42, 33, 25, 16, 8, 0};
  const int level16[16] = {32766, 30582, 28398, 26213, 24029, 21844, 19660, 17475,
                           15291, 13106, 10922, 8737,  6553,  4368,  2184,  0};
  for (int a = 0; a < 16; ++a) {
    EXPECT_EQ(bbcSound::level8[a], level8[a]) << a;
    EXPECT_EQ(bbcSound::level16[a], level16[a]) << a;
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
  const Output out = Render(kStereo16, 100, 10);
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

// A tone's square wave: level from the volume table, flipping every half
// period, for a few periods and volumes at two sample rates.
TEST_F(SoundTest, ToneWaveformHasTheTablePeriodAndAmplitude) {
  struct Case {
    int rate, period, attenuation;
  };
  for (Case c : {Case{44100, 254, 0}, Case{44100, 6, 3}, Case{44100, 1023, 7}, Case{48000, 100, 14},
                 Case{22050, 17, 1}}) {
    SetUp();
    bbcSound::SetSampleRate(c.rate);
    Tone(1, c.period, c.attenuation);
    const int32_t h = bbcSound::halfPeriod[c.period];
    ASSERT_GT(h, 0);
    const Output out = Render(kStereo16, 5000, 4000);
    const int amplitude = bbcSound::level16[c.attenuation] / 4;
    for (int k = 0; k < 4000; ++k) {
      ASSERT_EQ(out.left[k], ToneSign(k, h) * amplitude) << "period " << c.period << " frame " << k;
      ASSERT_EQ(out.right[k], out.left[k]);
    }
  }
}

TEST_F(SoundTest, ToneFrequencyIsFourMegahertzOverThirtyTwoN) {
  // Period 227 is about 550.6 Hz: count rising edges over one second.
  Tone(0, 227, 0);
  const Output out = Render(kMono16, 250000, 44100);
  int rising = 0;
  for (size_t k = 1; k < out.left.size(); ++k) rising += out.left[k - 1] < 0 && out.left[k] > 0;
  EXPECT_NEAR(rising, 4000000.0 / (32 * 227), 1.0);
}

TEST_F(SoundTest, WaveContinuesAcrossBlocks) {
  Tone(0, 300, 2);
  const int32_t h = bbcSound::halfPeriod[300];
  std::vector<int> joined;
  for (uint32_t frames : {441u, 100u, 883u}) {
    const Output out = Render(kMono16, 2500, frames);
    joined.insert(joined.end(), out.left.begin(), out.left.end());
  }
  for (size_t k = 0; k < joined.size(); ++k)
    ASSERT_EQ(joined[k], ToneSign(int64_t(k), h) * (bbcSound::level16[2] / 4)) << k;
}

TEST_F(SoundTest, HalfPeriodBelowOneSampleGivesTheVolumeAsAConstant) {
  for (int period : {0, 1, 5}) {
    SetUp();
    Tone(2, period, 4);
    const Output out = Render(kStereo16, 5000, 960);
    for (int k = 0; k < 960; ++k) ASSERT_EQ(out.left[k], bbcSound::level16[4] / 4) << period;
    EXPECT_EQ(bbcSound::channels[2].counter, 0);
    EXPECT_EQ(bbcSound::channels[2].sign, 1);
  }
}

TEST_F(SoundTest, RapidVolumeWritesPlayAsSampledSound) {
  Tone(0, 1, 15);
  // One volume write every 10 ticks, a ramp of attenuations, then render.
  for (int i = 0; i < 16; ++i) {
    Elapse(10);
    bbcSound::Write(uint8_t(0x90 | (15 - i)));
  }
  Elapse(40);
  const Output out = Render(kMono16, 0, 200);  // 200 ticks over 200 frames
  for (int i = 0; i < 16; ++i) {
    // Write i is stamped at tick 10 (i + 1) and heard from the next frame on.
    const int from = 10 * (i + 1) + 1;
    EXPECT_EQ(out.left[from], bbcSound::level16[15 - i] / 4) << i;
    EXPECT_EQ(out.left[from - 1], i == 0 ? 0 : bbcSound::level16[16 - i] / 4) << i;
  }
}

// Noise output after s shifts of the periodic register from 0x4000: the one
// set bit reaches bit 0 every 15 shifts.
int PeriodicNoiseBit(int64_t shifts) { return shifts > 0 && shifts % 15 == 0; }

TEST_F(SoundTest, PeriodicNoiseGivesOneOneEveryFifteenShifts) {
  struct Case {
    int control, period;
  };
  // Rates 0-2 use periods 16, 32, 64; rate 3 follows tone channel 2.
  for (Case c : {Case{0, 16}, Case{1, 32}, Case{2, 64}, Case{3, 40}}) {
    SetUp();
    Tone(2, c.control == 3 ? c.period : 254, 15);
    NoiseControl(c.control);
    NoiseVolume(0);
    const int32_t h = bbcSound::halfPeriod[c.period];
    const Output out = Render(kStereo16, 25000, 20000);
    for (int64_t k = 0; k < 20000; ++k) {
      const int64_t flips = 256 * (k + 1) / h;  // the noise counts before it sounds
      const int bit = PeriodicNoiseBit(flips / 2);
      ASSERT_EQ(out.left[k], bit * (bbcSound::level16[0] / 4)) << "rate " << c.control << " frame " << k;
    }
    int ones = 0;
    for (size_t k = 1; k < out.left.size(); ++k) ones += out.left[k - 1] == 0 && out.left[k] > 0;
    const int64_t shifts = 256 * 20000 / h / 2;
    EXPECT_EQ(ones, shifts / 15) << "rate " << c.control;
    EXPECT_GT(ones, 10);
  }
}

// Steps the chip one frame at a time and records each new shift register.
std::vector<uint16_t> NoiseRegisters(int shifts) {
  std::vector<uint16_t> seen;
  uint16_t last = bbcSound::noiseShift;
  int16_t frame[2];
  void* region = frame;
  const uint32_t length = sizeof frame;
  while (int(seen.size()) < shifts) {
    Elapse(1);
    bbcSound::RenderStereo16(&region, &length, 1);
    if (bbcSound::noiseShift != last) seen.push_back(last = bbcSound::noiseShift);
  }
  return seen;
}

TEST_F(SoundTest, WhiteNoiseRunsThroughAllFifteenBitStatesButOne) {
  Tone(2, 6, 15);  // rate 3 at the shortest renderable half period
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

TEST_F(SoundTest, NoiseWithNoRenderableRateStaysBounded) {
  Tone(2, 1, 15);  // rate 3 on a half period below one sample
  NoiseControl(3);
  Render(kMono16, 250000, 44100);
  EXPECT_EQ(bbcSound::channels[3].counter, 0);
  // Back on a renderable rate the noise counts normally at once.
  Tone(2, 300, 15);
  Render(kMono16, 100, 10);
  EXPECT_EQ(bbcSound::channels[3].counter, 2560);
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
        const int32_t h = bbcSound::halfPeriod[254];
        const int level = (f.wide ? bbcSound::level16 : bbcSound::level8)[0];
        const int centre = f.wide ? 0 : 128;
        const Output out = Render(f, 5000, 960);
        for (int k = 0; k < 960; ++k) {
          const int value = constant ? level : ToneSign(k, h) * level + centre;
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
    Output out = Render(f, 5000, 100);
    const int centre = f.wide ? 0 : 128;
    EXPECT_EQ(out.left[50], centre) << f.name;
    EXPECT_EQ(out.right[50], centre) << f.name;
    for (int c = 0; c < 4; ++c) bbcSound::SetStereo(c, false, false);
    out = Render(f, 5000, 100);
    EXPECT_EQ(out.left[50], 0) << f.name;
    EXPECT_EQ(out.right[50], 0) << f.name;
  }
}

TEST_F(SoundTest, FourChannelsMixAndDivideByFour) {
  for (int c = 0; c < 3; ++c) Tone(c, 1, c);  // constant levels 126, 118, 110 / 32766...
  NoiseVolume(0);
  NoiseControl(0);
  const Output wide = Render(kMono16, 5000, 960);
  // The noise is silent until its first set bit, 15 shifts in.
  EXPECT_EQ(wide.left[0], (32766 + 30582 + 28398) / 4);
  SetUp();
  for (int c = 0; c < 3; ++c) Tone(c, 1, c);
  const Output narrow = Render(kMono8, 5000, 960);
  EXPECT_EQ(narrow.left[0], (126 + 118 + 110 + 128) / 4);  // the silent noise still adds its centre
}

// The frame at which a write made `offset` ticks into an interval of
// `elapsed` ticks is heard when the interval makes `frames` frames.
int64_t FirstFrameHearing(int64_t offset, int64_t elapsed, int64_t frames) {
  int64_t i = 0;
  while (i * elapsed / frames <= offset) ++i;
  return i;
}

TEST_F(SoundTest, WritesApplyAtTheProportionalSample) {
  struct Case {
    int32_t offset, elapsed;
    std::vector<uint32_t> regions;
  };
  const Case cases[] = {
      {2500, 5000, {960}},          // half-way in 20 ms at 48 kHz
      {2500, 5000, {300, 660}},     // the same, the host buffer wrapping
      {2500, 5000, {441}},          // half-way whatever the buffer's fill
      {0, 5000, {882}},             // at the last update's own tick
      {4999, 5000, {960}},          // in the last tick
      {1234, 5000, {100, 7, 400}},  // three regions
      {100, 150, {960}},            // more frames than ticks
  };
  for (const Case& c : cases) {
    SetUp();
    Tone(0, 1, 15);  // a constant level, so the change lands on one sample
    Elapse(c.offset);
    bbcSound::Write(0x90);
    uint32_t frames = 0;
    for (uint32_t n : c.regions) frames += n;
    const Output out = Render(kStereo16, c.elapsed - c.offset, c.regions);
    ASSERT_EQ(out.left.size(), frames);
    const int64_t heard = FirstFrameHearing(c.offset, c.elapsed, frames);
    for (uint32_t k = 0; k < frames; ++k)
      ASSERT_EQ(out.left[k], k < heard ? 0 : 32766 / 4) << "offset " << c.offset << " frame " << k;
    EXPECT_EQ(bbcSound::queueCount, 0);
  }
  EXPECT_EQ(FirstFrameHearing(2500, 5000, 960), 481);
}

TEST_F(SoundTest, NothingElapsedLeavesTheQueueAlone) {
  bbcSound::Write(0x90);
  int16_t frame[2] = {7, 7};
  void* region = frame;
  const uint32_t length = sizeof frame;
  bbcSound::RenderStereo16(&region, &length, 1);
  EXPECT_EQ(bbcSound::queueCount, 1);
  EXPECT_EQ(frame[0], 7);
  EXPECT_EQ(bbcSound::channels[0].volume, 15);
}

TEST_F(SoundTest, NoRegionsApplyTheQueueAndCatchUp) {
  Elapse(10);
  bbcSound::Write(0x90);
  Elapse(10);
  bbcSound::Write(0xB3);
  Elapse(10);
  bbcSound::RenderMono16(nullptr, nullptr, 0);
  EXPECT_EQ(bbcSound::queueCount, 0);
  EXPECT_EQ(bbcSound::channels[0].volume, 0);
  EXPECT_EQ(bbcSound::channels[1].volume, 3);
  EXPECT_EQ(bbcSound::lastUpdateTick, bbcChipTick());
  Elapse(10);
  bbcSound::Write(0xD1);
  Elapse(1);
  bbcSound::ApplyQueuedWrites();
  EXPECT_EQ(bbcSound::channels[2].volume, 1);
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
  const Output out = Render(kMono16, 100, 100);
  EXPECT_EQ(bbcSound::channels[1].volume, 4);
  EXPECT_EQ(out.left.size(), 100u);
}

TEST_F(SoundTest, TicksCountOnAcrossTheCycleCountWrap) {
  bbcCycles = INT32_MAX - 8 * 2500 + 1;
  ResetSilent();
  Tone(0, 1, 15);
  Elapse(2500);  // the cycle count wraps here
  EXPECT_LT(bbcCycles, 0);
  bbcSound::Write(0x90);
  const Output out = Render(kMono16, 2500, 960);
  EXPECT_EQ(out.left[480], 0);
  EXPECT_EQ(out.left[481], 32766 / 4);
  EXPECT_EQ(bbcSound::lastUpdateTick, bbcChipTick());
  EXPECT_EQ(bbcTicksBetween(bbcSound::queue[0].tick, bbcSound::lastUpdateTick), 2500u);
}

TEST_F(SoundTest, SampleRateChangeKeepsCounters) {
  Tone(0, 500, 0);
  Render(kMono16, 1000, 777);
  const bbcSoundChannel before = bbcSound::channels[0];
  bbcSound::SetSampleRate(22050);
  EXPECT_EQ(bbcSound::channels[0].counter, before.counter);
  EXPECT_EQ(bbcSound::channels[0].sign, before.sign);
  EXPECT_EQ(bbcSound::halfPeriod[500], int(22050.0 / 250 * 128));
}

// Any bytes the CPU can write, at any times, any rates and any region
// shapes: the generators stay inside their regions and the state in range.
TEST_F(SoundTest, NoByteOrRegionShapeReachesOutOfBounds) {
  std::mt19937 random(76489);
  for (int rate : {44100, 0, -1, 1, 8000, 96000, INT_MAX}) {
    bbcSound::SetSampleRate(rate);
    for (int round = 0; round < 60; ++round) {
      for (int i = 0; i < 50; ++i) {
        bbcCycles += int32_t(random() % 24);
        bbcSound::Write(uint8_t(random()));
      }
      const Format& f = kFormats[random() % 4];
      uint8_t a[67], b[31];
      std::memset(a, 0xA5, sizeof a);
      std::memset(b, 0x5A, sizeof b);
      void* regions[2] = {a, round % 3 == 0 ? nullptr : b};
      const uint32_t lengths[2] = {uint32_t(random() % 64), uint32_t(random() % 28)};
      f.generate(regions, lengths, int(random() % 3));
      // Bytes past the last whole frame of a region are left as they were.
      for (size_t i = lengths[0] / f.FrameBytes() * f.FrameBytes(); i < sizeof a; ++i) ASSERT_EQ(a[i], 0xA5);
      for (size_t i = lengths[1] / f.FrameBytes() * f.FrameBytes(); i < sizeof b; ++i) ASSERT_EQ(b[i], 0x5A);
      for (const bbcSoundChannel& c : bbcSound::channels) {
        ASSERT_LE(c.volume, 0x3F);
        ASSERT_LE(c.period, 0x3FF);
        ASSERT_TRUE(c.sign == 1 || c.sign == -1);
        ASSERT_GE(c.counter, 0);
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

TEST_F(SoundTest, PartialFramesAtARegionEndAreLeftUntouched) {
  Tone(0, 254, 0);
  uint8_t bytes[7];
  std::memset(bytes, 0xEE, sizeof bytes);
  void* region = bytes;
  const uint32_t length = 7;  // one whole 4-byte frame and 3 spare bytes
  Elapse(100);
  bbcSound::RenderStereo16(&region, &length, 1);
  EXPECT_EQ(int16_t(bytes[0] | bytes[1] << 8), 32766 / 4);
  for (int i = 4; i < 7; ++i) EXPECT_EQ(bytes[i], 0xEE);
}

}  // namespace
