// Host sound output on SDL2. SDL pulls audio through a callback on its own
// thread; the callback copies from the looping buffer at the play position and
// moves the play position on, so the play position advances as the device
// consumes the buffer. The volume is a gain the callback applies to what it
// copies, following the attenuation curve of the volume setting.
#include "host/hostSnd.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/hostSoundRing.h"
#include "host/hostTrace.h"

struct HostSndState {
  wxWindow* window = nullptr;
  SDL_AudioDeviceID device = 0;  // 0: no buffer
  std::vector<uint8_t> buffer;
  int hz = 0, bits = 0, channels = 0;
  uint32_t blockAlign = 0;
  uint32_t writePos = 0;
  bool playing = false;
  bool locked = false;
  uint8_t* lockPtr1 = nullptr;
  uint8_t* lockPtr2 = nullptr;
  uint32_t lockBytes1 = 0, lockBytes2 = 0;
  int volume = 0;
  int attenuation = -10000;

  // Shared with the audio thread.
  std::atomic<uint32_t> playPos{0};
  std::atomic<uint32_t> committedPos{0};  // published at each unlock: the written data is visible
  std::atomic<uint32_t> gain65536{0};
};

static void AudioCallback(void* user, Uint8* stream, int len) {
  auto* state = static_cast<HostSndState*>(user);
  const uint32_t size = static_cast<uint32_t>(state->buffer.size());
  (void)state->committedPos.load(std::memory_order_acquire);
  uint32_t pos = state->playPos.load(std::memory_order_relaxed);
  uint32_t done = 0;
  const uint32_t total = static_cast<uint32_t>(len);
  while (done < total) {
    uint32_t n = std::min(total - done, size - pos);
    std::memcpy(stream + done, state->buffer.data() + pos, n);
    done += n;
    pos += n;
    if (pos == size) pos = 0;
  }
  state->playPos.store(pos, std::memory_order_release);
  HostSnd_ApplyGain(stream, total, state->bits, state->gain65536.load(std::memory_order_relaxed));
}

static void ApplyVolume(HostSndState* state) {
  state->attenuation = HostSnd_VolumeToAttenuation(state->volume);
  float gain = HostSnd_AttenuationToGain(state->attenuation);
  state->gain65536.store(static_cast<uint32_t>(std::lround(gain * 65536.0f)), std::memory_order_relaxed);
}

static void CloseDevice(HostSndState* state) {
  if (state->device == 0) return;
  SDL_CloseAudioDevice(state->device);  // waits for a running callback to return
  state->device = 0;
  state->playing = false;
  state->locked = false;
}

// The callback chunk: the largest power of two up to a quarter of the buffer,
// so that the play position moves several times per loop.
static Uint16 ChunkFrames(int lenSamples) {
  int chunk = 64;
  while (chunk * 2 <= lenSamples / 4 && chunk < 1024) chunk *= 2;
  return static_cast<Uint16>(chunk);
}

static void ProbeCallback(void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<size_t>(len)); }

HostSndState* HostSnd_Start(wxWindow* window) {
  HostTrace("HostSnd_Start: setting up.\n");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    HostTrace("HostSnd_Start: SDL_InitSubSystem failed: %s\n", SDL_GetError());
    HostTrace("HostSnd_Start: HostSnd_StartInternal failed.\n");
    return nullptr;
  }
  // Make sure an output device opens at all, so that a machine without one runs silent.
  SDL_AudioSpec want{};
  want.freq = 22050;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 512;
  want.callback = ProbeCallback;
  SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (probe == 0) {
    HostTrace("HostSnd_Start: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
    HostTrace("HostSnd_Start: HostSnd_StartInternal failed.\n");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_CloseAudioDevice(probe);

  auto* state = new HostSndState;
  state->window = window;
  HostSnd_SetVolume(state, 0);  // nothing is heard until the caller sets the real volume
  HostTrace("HostSnd_Start: ok, state=%p, driver=%s.\n", static_cast<void*>(state), SDL_GetCurrentAudioDriver());
  return state;
}

HostSndState* HostSnd_Stop(HostSndState* state) {
  if (!state) return nullptr;
  HostTrace("HostSnd_Stop: state=%p\n", static_cast<void*>(state));
  CloseDevice(state);
  delete state;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return nullptr;
}

void HostSnd_SetSoundParameters(HostSndState* state, int hz, int bits, int channels, int len_samples) {
  if (!state) return;
  HostTrace("HostSnd_SetSoundParameters: hz=%d bits=%d channels=%d len_samples=%d\n", hz, bits, channels, len_samples);
  CloseDevice(state);
  state->buffer.clear();
  state->buffer.shrink_to_fit();

  if (hz < 1000 || hz > 192000 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2) || len_samples < 16) {
    HostTrace("HostSnd_SetSoundParameters: unsupported format, no buffer.\n");
    return;
  }
  state->hz = hz;
  state->bits = bits;
  state->channels = channels;
  state->blockAlign = static_cast<uint32_t>(channels * bits / 8);

  HostTrace("HostSnd_SetSoundParameters: fill buffer with silence...\n");
  state->buffer.assign(static_cast<size_t>(len_samples) * state->blockAlign, HostSnd_SilenceByte(bits));
  state->writePos = 0;
  state->playPos.store(0, std::memory_order_relaxed);
  state->committedPos.store(0, std::memory_order_release);

  SDL_AudioSpec want{};
  want.freq = hz;
  want.format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(channels);
  want.samples = ChunkFrames(len_samples);
  want.callback = AudioCallback;
  want.userdata = state;
  HostTrace("HostSnd_SetSoundParameters: SDL_OpenAudioDevice...\n");
  // No allowed changes: SDL converts to whatever the hardware takes, so the
  // buffer's format is exactly the one asked for.
  SDL_AudioSpec have{};
  state->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (state->device == 0) {
    HostTrace("HostSnd_SetSoundParameters: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
    state->buffer.clear();
    state->buffer.shrink_to_fit();
    return;
  }
  ApplyVolume(state);
  HostTrace("HostSnd_SetSoundParameters: ok.\n");
}

void HostSnd_SetVolume(HostSndState* state, int volume) {
  if (!state) return;
  if (state->locked) {
    HostTrace("HostSnd_SetVolume: called while locked, ignored.\n");
    return;
  }
  state->volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
  HostTrace("HostSnd_SetVolume: state->volume=%d now\n", state->volume);
  ApplyVolume(state);
}

void HostSnd_Play(HostSndState* state) {
  if (!state || state->device == 0) return;
  ApplyVolume(state);
  if (state->playing) return;
  SDL_PauseAudioDevice(state->device, 0);
  state->playing = true;
}

void HostSnd_StopPlaying(HostSndState* state) {
  if (!state || !state->playing) return;
  SDL_PauseAudioDevice(state->device, 1);
  state->playing = false;
}

int HostSnd_Lock(HostSndState* state, uint8_t** ptr1, uint32_t* bytes1, uint8_t** ptr2, uint32_t* bytes2) {
  if (!state || !state->playing) return 0;
  if (state->locked || SDL_GetAudioDeviceStatus(state->device) != SDL_AUDIO_PLAYING) {
    HostTrace("HostSnd_Lock: %s\n", state->locked ? "already locked" : "device not playing (lost?)");
    return -1;
  }
  const uint32_t size = static_cast<uint32_t>(state->buffer.size());
  const uint32_t play = state->playPos.load(std::memory_order_acquire);
  HostSndRegion region = HostSnd_FreeRegion(size, state->writePos, play);
  if (region.bytes1 == 0) return 0;

  state->locked = true;
  state->lockPtr1 = state->buffer.data() + region.offset1;
  state->lockBytes1 = region.bytes1;
  state->lockPtr2 = region.bytes2 ? state->buffer.data() : nullptr;
  state->lockBytes2 = region.bytes2;
  if (ptr1) *ptr1 = state->lockPtr1;
  if (bytes1) *bytes1 = state->lockBytes1;
  if (ptr2) *ptr2 = state->lockPtr2;
  if (bytes2) *bytes2 = state->lockBytes2;
  state->writePos = play;
  return 1;
}

void HostSnd_Unlock(HostSndState* state) {
  if (!state || !state->locked) return;
  state->committedPos.store(state->writePos, std::memory_order_release);
  state->locked = false;
  state->lockPtr1 = state->lockPtr2 = nullptr;
  state->lockBytes1 = state->lockBytes2 = 0;
}

bool HostSnd_IsPlaying(const HostSndState* state) { return state && state->playing; }
int HostSnd_GetAttenuation(const HostSndState* state) { return state ? state->attenuation : -10000; }
uint32_t HostSnd_GetBufferBytes(const HostSndState* state) {
  return state ? static_cast<uint32_t>(state->buffer.size()) : 0;
}
