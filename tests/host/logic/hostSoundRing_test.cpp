// The looping sound buffer's queue arithmetic, the volume's attenuation curve and gain.
#include "host/hostSoundRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct RegionCase {
  uint32_t size, writePos, play;
  HostSndRegion expected;
  uint32_t queued;
};

TEST(HostSoundRing, FreeRegionIsEverythingUpToAFrameBeforeThePlayPosition) {
  const RegionCase cases[] = {
      {1000, 0, 0, {0, 996, 0}, 0},          // empty: all but one frame (4 bytes)
      {1000, 600, 600, {600, 400, 596}, 0},  // empty elsewhere: wraps
      {1000, 400, 0, {400, 596, 0}, 400},    // up to the frame before play
      {1000, 200, 996, {200, 792, 0}, 204},  // play near the end, the queue wrapped
      {1000, 600, 200, {600, 400, 196}, 600 - 200},
      {1000, 196, 200, {196, 0, 0}, 996},    // full: one frame short
      {1000, 0, 1000, {0, 0, 0}, 0},         // impossible play position: nothing
      {0, 0, 0, {0, 0, 0}, 0},
      {4, 0, 0, {0, 0, 0}, 0},               // no room beside the spare frame
  };
  for (const RegionCase& c : cases) {
    HostSndRegion r = HostSnd_FreeRegion(c.size, c.writePos, c.play, 4);
    EXPECT_EQ(r.offset1, c.expected.offset1) << c.writePos << "->" << c.play;
    EXPECT_EQ(r.bytes1, c.expected.bytes1) << c.writePos << "->" << c.play;
    EXPECT_EQ(r.bytes2, c.expected.bytes2) << c.writePos << "->" << c.play;
    EXPECT_EQ(HostSnd_QueuedBytes(c.size, c.writePos, c.play), c.queued) << c.writePos << "->" << c.play;
  }
}

// The free space and the queued bytes always add up to the buffer less one frame.
TEST(HostSoundRing, FreeAndQueuedMakeTheBufferLessOneFrame) {
  const uint32_t size = 17640;  // 22050 Hz, 16-bit stereo, 10 fiftieths
  for (uint32_t write = 0; write < size; write += 4 * 97)
    for (uint32_t play = 0; play < size; play += 4 * 89) {
      const HostSndRegion r = HostSnd_FreeRegion(size, write, play, 4);
      const uint32_t queued = HostSnd_QueuedBytes(size, write, play);
      ASSERT_EQ(r.bytes1 + r.bytes2 + queued, size - 4) << write << " " << play;
      if (r.bytes2) {
        ASSERT_EQ(r.offset1 + r.bytes1, size);
      }
    }
}

struct VolumeCase {
  int volume, attenuation;
};

TEST(HostSoundRing, AttenuationCurve) {
  const VolumeCase cases[] = {{100, 0}, {50, -301}, {25, -602}, {10, -1000}, {1, -2000},
                              {0, -10000}, {-5, -10000}, {200, 0}};
  for (const VolumeCase& c : cases) EXPECT_EQ(HostSnd_VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST(HostSoundRing, GainFollowsTheAttenuation) {
  EXPECT_FLOAT_EQ(HostSnd_AttenuationToGain(0), 1.0f);
  EXPECT_FLOAT_EQ(HostSnd_AttenuationToGain(-2000), 0.1f);  // -20 dB
  EXPECT_NEAR(HostSnd_AttenuationToGain(-301), 0.7071f, 0.001f);  // half volume is -3 dB
  EXPECT_EQ(HostSnd_AttenuationToGain(-10000), 0.0f);
  // Each tenfold step of the volume setting is 10 dB.
  float g100 = HostSnd_AttenuationToGain(HostSnd_VolumeToAttenuation(100));
  float g10 = HostSnd_AttenuationToGain(HostSnd_VolumeToAttenuation(10));
  EXPECT_NEAR(20.0 * std::log10(g100 / g10), 10.0, 1e-4);
}

TEST(HostSoundRing, GainScalesSamplesAroundTheirSilence) {
  std::vector<uint8_t> s16 = {0x20, 0x4E, 0xE0, 0xB1, 0x00, 0x00};  // 20000, -20000, 0
  HostSnd_ApplyGain(s16.data(), 6, 16, 32768);
  EXPECT_EQ(static_cast<int16_t>(s16[0] | (s16[1] << 8)), 10000);
  EXPECT_EQ(static_cast<int16_t>(s16[2] | (s16[3] << 8)), -10000);
  EXPECT_EQ(static_cast<int16_t>(s16[4] | (s16[5] << 8)), 0);

  std::vector<uint8_t> s8 = {0xC0, 0x40, 0x80, 0xFF};
  HostSnd_ApplyGain(s8.data(), 4, 8, 32768);
  EXPECT_EQ(s8, (std::vector<uint8_t>{0xA0, 0x60, 0x80, 0xBF}));

  std::vector<uint8_t> loud = {0x12, 0x34};
  HostSnd_ApplyGain(loud.data(), 2, 16, 65536);
  EXPECT_EQ(loud, (std::vector<uint8_t>{0x12, 0x34}));
  HostSnd_ApplyGain(loud.data(), 2, 16, 0);
  EXPECT_EQ(loud, (std::vector<uint8_t>{0x00, 0x00}));
}

TEST(HostSoundRing, SilenceBytes) {
  EXPECT_EQ(HostSnd_SilenceByte(8), 0x80);
  EXPECT_EQ(HostSnd_SilenceByte(16), 0x00);
}

}  // namespace
