// The SN76489 sound generator: three square-wave tone channels and a noise
// channel, each with a 4-bit attenuation, clocked at 4 MHz through the chip's
// divide by 32. Bytes from the CPU are queued with their time in chip ticks
// (8 CPU cycles, 4 us) and replayed by the sample generators, which spread
// the elapsed emulated time over the host's samples and apply each write at
// the sample proportional to its tick.
//
// Where it knowingly differs from the real part: levels are linear in the
// attenuation rather than 2 dB steps; a tone whose half period is shorter
// than one host sample is rendered as a constant level (which is what lets
// rapid volume writes play back as sampled sound); the noise feedback is
// NOT (bit 0 XOR bit 1) of a 15-bit register; the chip's power-on state is
// fixed (every channel loudest, period 1023) instead of random.
//
// The recorder (StartRecording ... GetVgmFile) lives in bbcVgm.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/bbcMachineState.h"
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

  // A generator fills one or two byte regions of the host buffer (lengths in
  // bytes, whole frames) with the sound from the last update up to now.
  using Generator = void (*)(void* const* regions, const uint32_t* lengths, int regionCount);

  static void Reset();
  static void SetSampleRate(int samplesPerSecond);
  static void SetStereo(int channel, bool left, bool right);
  static void Write(uint8_t value);
  static void SetRegister(uint8_t value);

  static void RenderMono8(void* const* regions, const uint32_t* lengths, int regionCount);
  static void RenderStereo8(void* const* regions, const uint32_t* lengths, int regionCount);
  static void RenderMono16(void* const* regions, const uint32_t* lengths, int regionCount);
  static void RenderStereo16(void* const* regions, const uint32_t* lengths, int regionCount);
  // The generator for a host format: index 2 x (bits = 16) + stereo.
  static Generator GeneratorFor(int bits, bool stereo);
  // Applies every queued write and brings the chip up to now without making
  // samples (what a generator does when it is given no regions).
  static void ApplyQueuedWrites();

  static void StartRecording();
  static void StopRecording();
  static bool IsRecording();
  // Replaces the contents of `bytes` with a VGM 1.01 file of the record.
  static void GetVgmFile(std::vector<uint8_t>& bytes);

  // The snapshot section (machine/bbcSoundState.cpp): the chip and the
  // queued writes. Stereo enables and the sample rate belong to the host.
  static void SaveState(bbcStateWriter& w);
  static bool LoadState(bbcStateReader& r);

  // Chip state, readable by the front end and the tests: the sound chip's
  // section of the machine object (machine/bbcSoundState.h).
  static inline bbcSoundChannel (&channels)[kChannels] = bbcTheMachine.sound.channels;
  static inline uint8_t& latchedRegister = bbcTheMachine.sound.latchedRegister;
  static inline uint16_t& noiseShift = bbcTheMachine.sound.noiseShift;
  static inline uint8_t& noiseOutput = bbcTheMachine.sound.noiseOutput;
  static inline int32_t& lastUpdateTick = bbcTheMachine.sound.lastUpdateTick;
  static inline bool (&leftEnable)[kChannels] = bbcTheMachine.sound.leftEnable;
  static inline bool (&rightEnable)[kChannels] = bbcTheMachine.sound.rightEnable;
  static inline bool& recording = bbcTheMachine.sound.recording;

  static inline bbcSoundWrite (&queue)[kQueueCapacity] = bbcTheMachine.sound.queue;
  static inline int& queueCount = bbcTheMachine.sound.queueCount;

  // Tables built at reset and when the sample rate changes: derived from the
  // sample rate or constant, so not part of the machine object.
  static inline int32_t frequency[1024];   // tone frequency in Hz for period N
  static inline int32_t halfPeriod[1024];  // 1/256 samples per half period; 0 = too high to render
  static inline int32_t level8[16];        // 8-bit level for each attenuation
  static inline int32_t level16[16];       // 16-bit level for each attenuation
};
