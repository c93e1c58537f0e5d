// Host sound output: one looping buffer of sample frames used as a queue.
// The emulation appends the frames it made on emulated time; the device
// plays them in order on its own clock. While the device runs ahead of the
// emulation it plays silence, and the next frames queued go after half a
// buffer of silence again; frames that find the buffer full are dropped.
// So the buffer's length bounds the delay, and the sound heard is the
// machine's sample for sample whenever the emulation keeps real speed.
#pragma once

#include <cstdint>

class wxWindow;
struct HostSndState;

// Opens the sound system and checks that an output device can be opened.
// Null when there is none (the program then runs silent). Volume starts at 0.
HostSndState* HostSnd_Start(wxWindow* window);

// Stops playback, closes the device and frees the state. Null is allowed. Returns null.
HostSndState* HostSnd_Stop(HostSndState* state);

// Replaces the buffer: len_samples frames of channels (1 or 2) samples of bits
// (8 unsigned or 16 signed little-endian) at hz, stopped, with half of it
// queued as silence: the margin that lets the emulation's feeds (every 20 ms)
// and the device's callbacks (every chunk) come at their own times. Bad
// parameters or a device that will not open leave no buffer.
void HostSnd_SetSoundParameters(HostSndState* state, int hz, int bits, int channels, int len_samples);

// Volume 0 to 100, applied as -1000 * log10(100 / volume) hundredths of a dB.
void HostSnd_SetVolume(HostSndState* state, int volume);

// Applies the volume and starts looping playback if there is a buffer that is not playing.
void HostSnd_Play(HostSndState* state);

void HostSnd_StopPlaying(HostSndState* state);

// Appends whole frames of `bytes` bytes to the queue; returns how many bytes
// went in (fewer when the buffer is full, 0 without a buffer).
uint32_t HostSnd_Queue(HostSndState* state, const uint8_t* frames, uint32_t bytes);

// Read-only views, for the front end and the tests.
bool HostSnd_IsPlaying(const HostSndState* state);
int HostSnd_GetAttenuation(const HostSndState* state);
uint32_t HostSnd_GetBufferBytes(const HostSndState* state);
// Bytes queued and not yet played.
uint32_t HostSnd_GetQueuedBytes(const HostSndState* state);
