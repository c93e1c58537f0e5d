// Arithmetic of the looping sound buffer and its volume. The buffer is a
// queue: the emulation appends the frames it made at the write position and
// the device takes them from the play position, so what is heard is exactly
// what was made, in order; one frame always stays unused so that a full
// buffer is told from an empty one. Then the attenuation curve of the volume
// setting and the gain it stands for.
#pragma once

#include <cstdint>

struct HostSndRegion {
  uint32_t offset1 = 0;  // where the first part starts (the write position)
  uint32_t bytes1 = 0;   // up to the play position or the end of the buffer
  uint32_t bytes2 = 0;   // the rest, from offset 0, when the region wraps
};

// The space the emulation may fill in a buffer of bufferBytes bytes: from
// writePos up to one frame (frameBytes) before play, in one part or two when
// it wraps past the end. Nothing for positions outside the buffer.
HostSndRegion HostSnd_FreeRegion(uint32_t bufferBytes, uint32_t writePos, uint32_t play, uint32_t frameBytes);

// Bytes queued for the device: written up to writePos, played up to play.
uint32_t HostSnd_QueuedBytes(uint32_t bufferBytes, uint32_t writePos, uint32_t play);

// Volume 0 to 100 as attenuation in hundredths of a decibel: -10000 for 0 (or
// less), otherwise -1000 * log10(100 / volume) truncated toward zero.
int HostSnd_VolumeToAttenuation(int volume);

// Linear amplitude factor of an attenuation; -10000 and below is silence (0).
float HostSnd_AttenuationToGain(int attenuation);

// The byte the buffer is filled with for silence: 0x80 for unsigned 8-bit, 0 for signed 16-bit.
uint8_t HostSnd_SilenceByte(int bits);

// Multiplies samples in place by gain (in 1/65536 steps, 65536 = unchanged).
// 8-bit samples are unsigned around 0x80, 16-bit signed little-endian.
void HostSnd_ApplyGain(uint8_t* samples, uint32_t bytes, int bits, uint32_t gain65536);
