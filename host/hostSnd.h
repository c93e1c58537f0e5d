// Host sound output: one looping buffer of sample frames that the sound
// device plays round and round, and a lock/unlock protocol by which the
// emulation fills exactly the part played since its last visit.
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
// (8 unsigned or 16 signed little-endian) at hz, filled with silence, stopped,
// write position 0. Bad parameters or a device that will not open leave no buffer.
void HostSnd_SetSoundParameters(HostSndState* state, int hz, int bits, int channels, int len_samples);

// Volume 0 to 100, applied as -1000 * log10(100 / volume) hundredths of a dB.
void HostSnd_SetVolume(HostSndState* state, int volume);

// Applies the volume and starts looping playback if there is a buffer that is not playing.
void HostSnd_Play(HostSndState* state);

void HostSnd_StopPlaying(HostSndState* state);

// 1: the region played since the last lock is locked, in one part (ptr1,
// bytes1) or two when it wraps (ptr2 from the buffer's start, bytes2); any
// output pointer may be null. 0: nothing to write (not playing, or the play
// position has not moved). -1: the device failed.
int HostSnd_Lock(HostSndState* state, uint8_t** ptr1, uint32_t* bytes1, uint8_t** ptr2, uint32_t* bytes2);

// Hands back the region of the last successful lock; nothing when none is locked.
void HostSnd_Unlock(HostSndState* state);

// Read-only views, for the front end and the tests.
bool HostSnd_IsPlaying(const HostSndState* state);
int HostSnd_GetAttenuation(const HostSndState* state);
uint32_t HostSnd_GetBufferBytes(const HostSndState* state);
