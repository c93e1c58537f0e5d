// The host's high-resolution timer: a monotonic counter on the steady clock
// and its frequency, used by the speed limiter.
#pragma once

#include <cstdint>

// Stores the counter's ticks per second; false when the host has no such counter.
bool HostTimer_GetFrequency(int64_t* frequency);

// The counter now, in ticks of HostTimer_GetFrequency. Never goes backwards.
int64_t HostTimer_GetCounter();
