// The high-resolution timer on the steady clock.
#include "host/hostTimer.h"

#include <chrono>

using HostTimerClock = std::chrono::steady_clock;
static_assert(HostTimerClock::is_steady);

bool HostTimer_GetFrequency(int64_t* frequency) {
  using Period = HostTimerClock::period;
  // A clock coarser than one tick per second is no high-resolution counter.
  if (Period::num != 1 || Period::den < 1) return false;
  if (frequency) *frequency = static_cast<int64_t>(Period::den);
  return true;
}

int64_t HostTimer_GetCounter() {
  return static_cast<int64_t>(HostTimerClock::now().time_since_epoch().count());
}
