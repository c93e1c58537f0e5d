// Host sound output on SDL2. SDL pulls audio through a callback on its own
// thread; the callback copies what is queued from the play position on, up
// to the write position the emulation last published, and fills the rest of
// its chunk with silence. The volume is a gain the callback applies to what it
// copies, following the attenuation curve of the volume setting.
#include "host/hostSnd.h"

#include <SDL.h>

#include <algorithm>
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
  int volume = 0;
  int attenuation = -10000;

  // Shared with the audio thread.
  std::atomic<uint32_t> playPos{0};
  std::atomic<uint32_t> committedPos{0};  // the write position, published once the frames before it are written
  std::atomic<uint32_t> gain65536{0};
  std::atomic<bool> ranDry{false};  // the callback played silence for want of frames
};

// Half the buffer, in whole frames: the margin queued ahead of the device.
static uint32_t Margin(const HostSndState* state) {
  return static_cast<uint32_t>(state->buffer.size()) / state->blockAlign / 2 * state->blockAlign;
}

// Appends `bytes` bytes from `from` (or silence when null) as far as they fit.
static uint32_t Append(HostSndState* state, const uint8_t* from, uint32_t bytes) {
  const uint32_t size = static_cast<uint32_t>(state->buffer.size());
  const uint32_t play = state->playPos.load(std::memory_order_acquire);
  const HostSndRegion region = HostSnd_FreeRegion(size, state->writePos, play, state->blockAlign);
  const uint32_t whole = bytes / state->blockAlign * state->blockAlign;
  const uint32_t n1 = std::min(whole, region.bytes1), n2 = std::min(whole - n1, region.bytes2);
  uint8_t* const to = state->buffer.data();
  if (from) {
    std::memcpy(to + region.offset1, from, n1);
    std::memcpy(to, from + n1, n2);
  } else {
    std::memset(to + region.offset1, HostSnd_SilenceByte(state->bits), n1);
    std::memset(to, HostSnd_SilenceByte(state->bits), n2);
  }
  state->writePos = (state->writePos + n1 + n2) % size;
  state->committedPos.store(state->writePos, std::memory_order_release);
  return n1 + n2;
}

static void AudioCallback(void* user, Uint8* stream, int len) {
  auto* state = static_cast<HostSndState*>(user);
  const uint32_t size = static_cast<uint32_t>(state->buffer.size());
  const uint32_t committed = state->committedPos.load(std::memory_order_acquire);
  uint32_t pos = state->playPos.load(std::memory_order_relaxed);
  const uint32_t total = static_cast<uint32_t>(len);
  const uint32_t queued = HostSnd_QueuedBytes(size, committed, pos);
  uint32_t done = 0;
  while (done < total && done < queued) {
    const uint32_t n = std::min({total - done, queued - done, size - pos});
    std::memcpy(stream + done, state->buffer.data() + pos, n);
    done += n;
    pos += n;
    if (pos == size) pos = 0;
  }
  // The emulation fell behind (or stopped): silence until it catches up.
  std::memset(stream + done, HostSnd_SilenceByte(state->bits), total - done);
  if (done < total) state->ranDry.store(true, std::memory_order_relaxed);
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
  state->writePos = Margin(state);
  state->ranDry.store(false, std::memory_order_relaxed);
  state->playPos.store(0, std::memory_order_relaxed);
  state->committedPos.store(state->writePos, std::memory_order_release);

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

uint32_t HostSnd_Queue(HostSndState* state, const uint8_t* frames, uint32_t bytes) {
  if (!state || state->device == 0 || !frames) return 0;
  // After the device ran dry the margin is gone: queue it again as silence,
  // or every later callback that comes just before a feed would run dry too.
  if (state->ranDry.exchange(false, std::memory_order_relaxed)) {
    const uint32_t queued = HostSnd_GetQueuedBytes(state);
    if (queued < Margin(state)) Append(state, nullptr, Margin(state) - queued);
  }
  return Append(state, frames, bytes);
}

bool HostSnd_IsPlaying(const HostSndState* state) { return state && state->playing; }
int HostSnd_GetAttenuation(const HostSndState* state) { return state ? state->attenuation : -10000; }
uint32_t HostSnd_GetBufferBytes(const HostSndState* state) {
  return state ? static_cast<uint32_t>(state->buffer.size()) : 0;
}
uint32_t HostSnd_GetQueuedBytes(const HostSndState* state) {
  if (!state || state->device == 0) return 0;
  return HostSnd_QueuedBytes(static_cast<uint32_t>(state->buffer.size()), state->writePos,
                             state->playPos.load(std::memory_order_acquire));
}
