// The looping sound buffer's queue arithmetic and the volume curve.
#include "host/hostSoundRing.h"

#include <cmath>

HostSndRegion HostSnd_FreeRegion(uint32_t bufferBytes, uint32_t writePos, uint32_t play, uint32_t frameBytes) {
  HostSndRegion r;
  if (bufferBytes <= frameBytes || writePos >= bufferBytes || play >= bufferBytes) return r;
  const uint32_t free = bufferBytes - frameBytes - HostSnd_QueuedBytes(bufferBytes, writePos, play);
  if (free > bufferBytes) return r;  // more queued than the buffer keeps free: nothing
  r.offset1 = writePos;
  r.bytes1 = free < bufferBytes - writePos ? free : bufferBytes - writePos;
  r.bytes2 = free - r.bytes1;
  return r;
}

uint32_t HostSnd_QueuedBytes(uint32_t bufferBytes, uint32_t writePos, uint32_t play) {
  if (bufferBytes == 0 || writePos >= bufferBytes || play >= bufferBytes) return 0;
  return writePos >= play ? writePos - play : bufferBytes - play + writePos;
}

int HostSnd_VolumeToAttenuation(int volume) {
  if (volume <= 0) return -10000;
  if (volume > 100) volume = 100;
  return static_cast<int>(-1000.0 * std::log10(100.0 / volume));
}

float HostSnd_AttenuationToGain(int attenuation) {
  if (attenuation <= -10000) return 0.0f;
  if (attenuation >= 0) return 1.0f;
  // Hundredths of a decibel: amplitude = 10^(dB / 20) = 10^(attenuation / 2000).
  return static_cast<float>(std::pow(10.0, attenuation / 2000.0));
}

uint8_t HostSnd_SilenceByte(int bits) { return bits == 8 ? 0x80 : 0x00; }

void HostSnd_ApplyGain(uint8_t* samples, uint32_t bytes, int bits, uint32_t gain65536) {
  if (gain65536 >= 65536) return;
  const int64_t gain = gain65536;
  if (bits == 8) {
    for (uint32_t i = 0; i < bytes; ++i) {
      int64_t centred = int64_t{samples[i]} - 128;
      samples[i] = static_cast<uint8_t>(128 + centred * gain / 65536);
    }
  } else {
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
      int16_t s = static_cast<int16_t>(samples[i] | (samples[i + 1] << 8));
      s = static_cast<int16_t>(int64_t{s} * gain / 65536);
      samples[i] = static_cast<uint8_t>(s);
      samples[i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
    }
  }
}
