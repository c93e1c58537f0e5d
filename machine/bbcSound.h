// The SN76489 sound generator: three square-wave tone channels and a noise
// channel, each with a 4-bit attenuation, clocked at 4 MHz through the chip's
// divide by 32. Bytes from the CPU are queued with their time in chip ticks
// (8 CPU cycles, 4 us) and replayed at that tick when the chip is next
// brought up to now.
//
// The chip runs on emulated time alone: each tone counter counts ticks (a
// half period of N ticks, 4 MHz / (32 N)), whether or not samples are made,
// so its phase never depends on how or how often a host takes sound. The
// samples are a grid over emulated time since power-on: sample j is the
// chip's output after floor(j x 250000 / rate) ticks. A generator renders
// the samples of that grid that fell due since the last update; the host
// fits them to its device.
//
// Three steps, each a function of its own: clocking the counters (Clock),
// replaying the queued writes at their ticks (ClockTo) and turning the
// chip's state into output. The BBC's output (the default) takes every
// change of a channel's output at its tick as a band-limited step through
// the machine's filters (StepClock, machine/bbcSoundOutput.h); the raw
// output samples the chip as it stands (MixFrame).
//
// SN76489AN datasheet: f = 4 MHz / (32 N), exact since the counters count
// ticks; attenuation 2 dB a step (table 1), 15 off. The datasheet does not
// say what N = 0 gives: the ten-stage counter is decremented to zero and
// reloaded, so 0 is taken as a half period of 1024 ticks (the longest).
//
// Where it knowingly differs from the real part: a tone whose half period
// is shorter than one sample is heard as a constant level, its mean in the
// BBC's output (which is what lets rapid volume writes play back as sampled
// sound); the raw output centres each tone on zero and is sampled, not
// filtered; the noise feedback is NOT (bit 0 XOR bit 1) of a
// 15-bit register, and rate 3 runs a counter of its own at tone 2's period;
// the chip's power-on state is fixed (every channel loudest, period 1023)
// instead of random.
//
// The recorder (StartRecording ... GetVgmFile) lives in bbcVgm.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/bbcMachineState.h"
#include "machine/bbcSoundOutputState.h"
#include "machine/bbcSoundState.h"
#include "machine/bbcState.h"

class bbcStateReader;
class bbcStateWriter;

// The chip tick of the current cycle count (signed division, toward zero).
inline int32_t bbcChipTick() { return bbcCycles / 8; }

// Ticks from `earlier` forward to `later`. Dividing the wrapping 32-bit cycle
// count by 8 gives ticks that wrap modulo 2^29, so forward distances are
// taken modulo 2^29: they stay right across the cycle count's wrap.
inline uint32_t bbcTicksBetween(int32_t earlier, int32_t later) {
  return (uint32_t(later) - uint32_t(earlier)) & 0x1FFFFFFFu;
}

struct bbcSound {
  static constexpr int kChannels = bbcSoundState::kChannels;
  static constexpr int kNoiseChannel = 3;
  static constexpr int kQueueCapacity = bbcSoundState::kQueueCapacity;
  static constexpr int kDefaultSampleRate = 44100;

  // A generator writes the frames due since the last update (up to
  // `capacity` of them; any more due are dropped) to `out`, brings the chip
  // up to now and returns how many frames it wrote.
  using Generator = uint32_t (*)(uint8_t* out, uint32_t capacity);

  static void Reset();
  static void SetSampleRate(int samplesPerSecond);
  // The raw output is the chip's channels sampled as they stand, each tone
  // centred on zero, unfiltered (for study); the default is the BBC's
  // output, band-limited (machine/bbcSoundOutput.h).
  static void SetRawOutput(bool raw);
  static bool RawOutput() { return rawOutput; }
  // Puts the output stage at rest on the chip as it stands (power-on, a
  // new rate, a restored snapshot without the stage).
  static void SettleOutput();
  static int SampleRate() { return sampleRate; }
  static void SetStereo(int channel, bool left, bool right);
  static void Write(uint8_t value);
  static void SetRegister(uint8_t value);

  static uint32_t RenderMono8(uint8_t* out, uint32_t capacity);
  static uint32_t RenderStereo8(uint8_t* out, uint32_t capacity);
  static uint32_t RenderMono16(uint8_t* out, uint32_t capacity);
  static uint32_t RenderStereo16(uint8_t* out, uint32_t capacity);
  // The generator for a host format: index 2 x (bits = 16) + stereo.
  static Generator GeneratorFor(int bits, bool stereo);
  // How many frames a generator would write now.
  static uint32_t FramesDue();
  // Applies every queued write at its tick and brings the chip up to now
  // without making samples: the chip ends as a generator would leave it.
  static void ApplyQueuedWrites();

  static void StartRecording();
  static void StopRecording();
  static bool IsRecording();
  // Replaces the contents of `bytes` with a VGM 1.01 file of the record.
  static void GetVgmFile(std::vector<uint8_t>& bytes);

  // The snapshot section (machine/bbcSoundState.cpp): the chip, its clock
  // and the queued writes. Stereo enables and the sample rate belong to the
  // host. LoadOlderState reads the section of snapshots whose counters
  // counted host samples.
  static void SaveState(bbcStateWriter& w);
  static bool LoadState(bbcStateReader& r);
  static bool LoadOlderState(bbcStateReader& r);

  // Chip state, readable by the front end and the tests: the sound chip's
  // section of the machine object (machine/bbcSoundState.h).
  static inline bbcSoundChannel (&channels)[kChannels] = bbcTheMachine.sound.channels;
  static inline uint8_t& latchedRegister = bbcTheMachine.sound.latchedRegister;
  static inline uint16_t& noiseShift = bbcTheMachine.sound.noiseShift;
  static inline uint8_t& noiseOutput = bbcTheMachine.sound.noiseOutput;
  static inline int32_t& lastUpdateTick = bbcTheMachine.sound.lastUpdateTick;
  static inline uint64_t& clock = bbcTheMachine.sound.clock;
  static inline bool (&leftEnable)[kChannels] = bbcTheMachine.sound.leftEnable;
  static inline bool (&rightEnable)[kChannels] = bbcTheMachine.sound.rightEnable;
  static inline bool& recording = bbcTheMachine.sound.recording;

  static inline bbcSoundWrite (&queue)[kQueueCapacity] = bbcTheMachine.sound.queue;
  static inline int& queueCount = bbcTheMachine.sound.queueCount;

  // Tables built at reset and the host's rate: constant or derived from the
  // sample rate, so not part of the machine object.
  static inline double frequency[1024];   // tone frequency in Hz for period N
  static inline int32_t level8[16];       // 8-bit level for each attenuation
  static inline int32_t level16[16];      // 16-bit level for each attenuation
  static inline int sampleRate = kDefaultSampleRate;
  static inline bool rawOutput = false;
  // The output stage after the chip: host side, as its frames follow the
  // rate, so left out of snapshots (machine/bbcSoundOutputState.h).
  static inline bbcSoundOutputState output;
  // Tone periods below this have a half period shorter than one sample.
  static inline uint32_t shortestHeardPeriod = 6;
};
