// Host sound output through SDL's file-writing audio driver: what the device
// plays is captured in a file and checked at the configured rate, bits and
// channel count.
#include "host/hostSnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testSupport.h"

namespace {

std::filesystem::path CaptureFile(const char* name) {
  // One file per process: ctest runs the tests side by side.
  return std::filesystem::temp_directory_path() /
         (std::string("vorn_hostSnd_") + name + "_" + std::to_string(getpid()) + ".raw");
}

void UseDiskDriver(const std::filesystem::path& file) {
  std::filesystem::remove(file);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

struct Format {
  int hz, bits, channels;
};

// Sample i of channel c as a value -1..1 of a tone of the channel's frequency.
double Tone(double frequency, int hz, int64_t i) { return std::sin(2.0 * M_PI * frequency * double(i) / hz); }

void WriteSample(uint8_t*& p, int bits, double value) {
  if (bits == 8) {
    *p++ = static_cast<uint8_t>(std::lround(128.0 + 100.0 * value));
  } else {
    auto s = static_cast<int16_t>(std::lround(20000.0 * value));
    *p++ = static_cast<uint8_t>(s);
    *p++ = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
  }
}

// Plays for the given time, queueing the tones (left, right) in whole
// sample frames as the queue takes them.
void PlayTones(HostSndState* snd, const Format& f, double left, double right, std::chrono::milliseconds time) {
  const int frameBytes = f.channels * f.bits / 8;
  int64_t frame = 0;
  std::vector<uint8_t> block;
  auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    HostSnd_Play(snd);
    if (block.empty()) {
      block.resize(size_t(256 * frameBytes));
      uint8_t* p = block.data();
      for (int k = 0; k < 256; ++k, ++frame) {
        WriteSample(p, f.bits, Tone(left, f.hz, frame));
        if (f.channels == 2) WriteSample(p, f.bits, Tone(right, f.hz, frame));
      }
    }
    const uint32_t taken = HostSnd_Queue(snd, block.data(), uint32_t(block.size()));
    ASSERT_EQ(taken % uint32_t(frameBytes), 0u);
    block.erase(block.begin(), block.begin() + taken);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
}

// One channel of the captured file as values around 0 (8-bit: minus 128).
std::vector<double> Channel(const std::vector<uint8_t>& raw, const Format& f, int channel) {
  const int sampleBytes = f.bits / 8;
  const int frameBytes = f.channels * sampleBytes;
  std::vector<double> out;
  for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
    const uint8_t* s = raw.data() + at + channel * sampleBytes;
    out.push_back(f.bits == 8 ? double(s[0]) - 128.0 : double(static_cast<int16_t>(s[0] | (s[1] << 8))));
  }
  return out;
}

double Magnitude(const std::vector<double>& x, size_t begin, size_t n, double frequency, int hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < n; ++i) {
    double phase = 2.0 * M_PI * frequency * double(i) / hz;
    re += x[begin + i] * std::cos(phase);
    im += x[begin + i] * std::sin(phase);
  }
  return std::hypot(re, im);
}

// The strongest frequency of n samples from begin: a 10 Hz scan, then a 0.5 Hz one around its best.
double DominantFrequency(const std::vector<double>& x, size_t begin, size_t n, int hz) {
  double best = 0, bestMagnitude = -1;
  for (double f = 50; f < hz / 2.0; f += 10) {
    double m = Magnitude(x, begin, n, f, hz);
    if (m > bestMagnitude) bestMagnitude = m, best = f;
  }
  const double coarse = best;
  for (double f = coarse - 10; f <= coarse + 10; f += 0.5) {
    double m = Magnitude(x, begin, n, f, hz);
    if (m > bestMagnitude) bestMagnitude = m, best = f;
  }
  return best;
}

size_t FirstSound(const std::vector<double>& x) {
  for (size_t i = 0; i < x.size(); ++i)
    if (std::fabs(x[i]) > 2.0) return i;
  return x.size();
}

class HostSndTone : public ::testing::TestWithParam<Format> {};

TEST_P(HostSndTone, CapturedToneHasTheConfiguredFrequency) {
  const Format f = GetParam();
  const auto file = CaptureFile("tone");
  UseDiskDriver(file);
  HostSndState* snd = HostSnd_Start(nullptr);
  ASSERT_NE(snd, nullptr) << "SDL's disk audio driver did not open";
  HostSnd_SetSoundParameters(snd, f.hz, f.bits, f.channels, (f.hz / 50) * 4);
  ASSERT_EQ(HostSnd_GetBufferBytes(snd), uint32_t((f.hz / 50) * 4 * f.channels * f.bits / 8));
  HostSnd_SetVolume(snd, 100);
  const double left = 1000.0, right = 1500.0;
  PlayTones(snd, f, left, right, std::chrono::milliseconds(900));
  snd = HostSnd_Stop(snd);
  EXPECT_EQ(snd, nullptr);

  auto raw = vornTest::ReadFile(file);
  ASSERT_TRUE(raw.has_value());
  std::filesystem::remove(file);
  for (int c = 0; c < f.channels; ++c) {
    auto x = Channel(*raw, f, c);
    const size_t begin = FirstSound(x) + f.hz / 20;
    const size_t n = f.hz / 2;
    ASSERT_GE(x.size(), begin + n) << "captured only " << x.size() << " frames";
    const double expected = c == 0 ? left : right;
    EXPECT_NEAR(DominantFrequency(x, begin, n, f.hz), expected, expected * 0.01) << "channel " << c;
    double peak = 0;
    for (size_t i = begin; i < begin + n; ++i) peak = std::max(peak, std::fabs(x[i]));
    EXPECT_NEAR(peak, f.bits == 8 ? 100.0 : 20000.0, f.bits == 8 ? 2.0 : 200.0) << "channel " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostSndTone,
                         ::testing::Values(Format{22050, 16, 2}, Format{44100, 16, 1}, Format{11025, 8, 1},
                                           Format{22050, 8, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.hz) + "Hz_" + std::to_string(info.param.bits) + "bit_" +
                                  std::to_string(info.param.channels) + "ch";
                         });

// Volume 10 is -10 dB: 0.316 of the amplitude.
TEST(HostSnd, VolumeIsAppliedAsItsAttenuation) {
  const Format f{22050, 16, 1};
  const auto file = CaptureFile("volume");
  UseDiskDriver(file);
  HostSndState* snd = HostSnd_Start(nullptr);
  ASSERT_NE(snd, nullptr);
  EXPECT_EQ(HostSnd_GetAttenuation(snd), -10000);  // silent until the caller sets the volume
  HostSnd_SetSoundParameters(snd, f.hz, f.bits, f.channels, (f.hz / 50) * 4);
  HostSnd_SetVolume(snd, 10);
  EXPECT_EQ(HostSnd_GetAttenuation(snd), -1000);
  PlayTones(snd, f, 1000.0, 0, std::chrono::milliseconds(500));
  HostSnd_Stop(snd);
  auto raw = vornTest::ReadFile(file);
  ASSERT_TRUE(raw.has_value());
  std::filesystem::remove(file);
  auto x = Channel(*raw, f, 0);
  const size_t begin = FirstSound(x) + f.hz / 20;
  ASSERT_GE(x.size(), begin + f.hz / 4);
  double peak = 0;
  for (size_t i = begin; i < begin + f.hz / 4; ++i) peak = std::max(peak, std::fabs(x[i]));
  EXPECT_NEAR(peak, 20000.0 * std::pow(10.0, -0.5), 60.0);
}

// A buffer that is played without being written holds silence: 0x80 in 8-bit.
TEST(HostSnd, NewBufferPlaysSilence) {
  const auto file = CaptureFile("silence");
  UseDiskDriver(file);
  HostSndState* snd = HostSnd_Start(nullptr);
  ASSERT_NE(snd, nullptr);
  HostSnd_SetSoundParameters(snd, 22050, 8, 1, (22050 / 50) * 4);
  HostSnd_SetVolume(snd, 100);
  HostSnd_Play(snd);
  EXPECT_TRUE(HostSnd_IsPlaying(snd));
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  HostSnd_Stop(snd);
  auto raw = vornTest::ReadFile(file);
  ASSERT_TRUE(raw.has_value());
  std::filesystem::remove(file);
  ASSERT_GT(raw->size(), 22050u / 10);
  for (size_t i = 0; i < raw->size(); ++i) ASSERT_EQ((*raw)[i], 0x80) << "byte " << i;
}

TEST(HostSnd, BufferHoldsLenSamplesFrames) {
  const auto file = CaptureFile("size");
  UseDiskDriver(file);
  HostSndState* snd = HostSnd_Start(nullptr);
  ASSERT_NE(snd, nullptr);
  HostSnd_SetSoundParameters(snd, 22050, 16, 2, 441 * 10);
  EXPECT_EQ(HostSnd_GetBufferBytes(snd), 441u * 10 * 4);
  // Half of it starts queued as silence.
  EXPECT_EQ(HostSnd_GetQueuedBytes(snd), 441u * 5 * 4);
  // Unsupported formats leave no buffer, and nothing then plays or queues.
  HostSnd_SetSoundParameters(snd, 22050, 12, 2, 441 * 10);
  EXPECT_EQ(HostSnd_GetBufferBytes(snd), 0u);
  HostSnd_Play(snd);
  EXPECT_FALSE(HostSnd_IsPlaying(snd));
  const uint8_t frame[4] = {};
  EXPECT_EQ(HostSnd_Queue(snd, frame, 4), 0u);
  HostSnd_Stop(snd);
  std::filesystem::remove(file);
}

TEST(HostSnd, TheQueueTakesWholeFramesUpToOneFrameShortOfFullAndDrainsAsItPlays) {
  const auto file = CaptureFile("queue");
  UseDiskDriver(file);
  HostSndState* snd = HostSnd_Start(nullptr);
  ASSERT_NE(snd, nullptr);
  HostSnd_SetSoundParameters(snd, 22050, 16, 1, (22050 / 50) * 4);  // 1764 frames of 2 bytes
  HostSnd_SetVolume(snd, 100);
  const uint32_t size = HostSnd_GetBufferBytes(snd);
  std::vector<uint8_t> frames(size, 0x11);
  // Stopped, nothing plays: the queue fills to one frame short of the buffer.
  EXPECT_EQ(HostSnd_Queue(snd, frames.data(), 3), 2u);  // a part frame stays out
  EXPECT_EQ(HostSnd_Queue(snd, frames.data(), size), size - 2 - size / 2 - 2);
  EXPECT_EQ(HostSnd_GetQueuedBytes(snd), size - 2);
  EXPECT_EQ(HostSnd_Queue(snd, frames.data(), size), 0u);  // full: dropped
  HostSnd_Play(snd);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LT(HostSnd_GetQueuedBytes(snd), size - 2);  // the device took some
  HostSnd_StopPlaying(snd);
  EXPECT_FALSE(HostSnd_IsPlaying(snd));
  HostSnd_Stop(snd);
  HostSnd_Stop(nullptr);
  EXPECT_EQ(HostSnd_Queue(nullptr, frames.data(), 2), 0u);
  // What was played: the silence queued at the start, then the frames in order.
  auto raw = vornTest::ReadFile(file);
  ASSERT_TRUE(raw.has_value());
  std::filesystem::remove(file);
  ASSERT_GT(raw->size(), size / 2 + 2);
  size_t first = 0;
  while (first < raw->size() && (*raw)[first] == 0) ++first;
  EXPECT_EQ(first, size / 2) << raw->size();
  for (size_t i = size / 2; i < std::min<size_t>(raw->size(), size - 2); ++i) ASSERT_EQ((*raw)[i], 0x11) << i;
}

TEST(HostSnd, AfterTheDeviceRanDryTheNextFramesGoAfterHalfABufferOfSilence) {
  const auto file = CaptureFile("dry");
  UseDiskDriver(file);
  HostSndState* snd = HostSnd_Start(nullptr);
  ASSERT_NE(snd, nullptr);
  HostSnd_SetSoundParameters(snd, 22050, 16, 1, (22050 / 50) * 4);
  const uint32_t size = HostSnd_GetBufferBytes(snd);
  const std::vector<uint8_t> frames(400, 0x11);
  // While the queue never empties, frames go straight after the others.
  EXPECT_EQ(HostSnd_Queue(snd, frames.data(), 400), 400u);
  EXPECT_EQ(HostSnd_GetQueuedBytes(snd), size / 2 + 400);
  HostSnd_Play(snd);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // 80 ms queued: it runs dry
  EXPECT_EQ(HostSnd_GetQueuedBytes(snd), 0u);
  EXPECT_EQ(HostSnd_Queue(snd, frames.data(), 400), 400u);
  // Less what callbacks took since: a chunk of 256 frames each, two at most.
  EXPECT_GE(HostSnd_GetQueuedBytes(snd), size / 2 + 400 - 2 * 512);
  HostSnd_Stop(snd);
  std::filesystem::remove(file);
}

TEST(HostSnd, NoDeviceGivesNoState) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(HostSnd_Start(nullptr), nullptr);
}

}  // namespace
