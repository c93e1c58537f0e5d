// The sound chip's section of the machine state: the four channels, the
// latched register, the noise generator, the last update tick and the ticks
// since power-on at it, the channel enables, the queue of writes not yet
// heard and the recording flag. Types
// only: machine/bbcSound.h names the fields. The tables computed from the
// sample rate and the constant tables stay in bbcSound, rebuilt at reset.
#pragma once

#include <cstdint>

struct bbcSoundChannel {
  uint16_t volume = 0;     // attenuation; only the low 4 bits are heard (0 loudest, 15 silent)
  uint16_t period = 1023;  // tone: 10-bit period N; noise: bits 0-1 rate, bit 2 white noise
  int32_t counter = 1;     // ticks left in the current half period, 1 or more
  int32_t sign = 1;        // +1 or -1: the current level of the square wave

  bool operator==(const bbcSoundChannel&) const = default;
};

// One byte written to the chip and the chip tick it was written in.
struct bbcSoundWrite {
  uint8_t value = 0;
  int32_t tick = 0;

  bool operator==(const bbcSoundWrite&) const = default;
};

struct bbcSoundState {
  static constexpr int kChannels = 4;
  static constexpr int kQueueCapacity = 20000;

  bbcSoundChannel channels[kChannels];
  uint8_t latchedRegister = 0;  // channel x 2 + (1 volume, 0 period)
  uint16_t noiseShift = 0x4000;
  uint8_t noiseOutput = 0;
  int32_t lastUpdateTick = 0;
  uint64_t clock = 0;  // chip ticks from power-on to lastUpdateTick: the sample grid's origin
  // Which side of the host's output hears each channel: set by the host
  // after the machine is made, so a snapshot leaves them out.
  bool leftEnable[kChannels] = {true, true, true, true};
  bool rightEnable[kChannels] = {true, true, true, true};
  bool recording = false;  // the VGM recorder takes each write (its record is the host's)

  bbcSoundWrite queue[kQueueCapacity];
  int queueCount = 0;

  bool operator==(const bbcSoundState&) const = default;
};
