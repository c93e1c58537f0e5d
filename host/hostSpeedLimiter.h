// The speed limiter's timetable: a period of host time for each period of
// emulated time, on a fixed grid of deadlines. A wake-up that a busy host
// delivers late (a few milliseconds now and then) keeps the grid, so the
// periods after it make up the time and neither the mean speed nor the later
// deadlines move. A hold-up of the catch-up limit or more (a stall, a window
// being dragged) starts the grid afresh from then: the machine never races to
// make up more than that.
#pragma once

#include <cstdint>

class HostSpeedLimiter {
 public:
  // period and catchUp in host counter ticks; catchUp is the longest lateness made up.
  void SetPeriod(int64_t period, int64_t catchUp) {
    period_ = period;
    catchUp_ = catchUp;
  }

  // The host counter at which the next period may begin.
  int64_t Deadline() const { return start_ + period_; }

  // A period began at now. The next one is due a period after this one's
  // deadline while now is less than the catch-up limit past it; otherwise
  // (late by more, or not waited for at all: no limit, fast-forward) a
  // period after now.
  void Began(int64_t now) {
    const int64_t late = now - Deadline();
    start_ = late >= 0 && late < catchUp_ ? Deadline() : now;
  }

  // The grid starts at now, as after a pause: time held still is not owed.
  void Restart(int64_t now) { start_ = now; }

 private:
  int64_t period_ = 0;
  int64_t catchUp_ = 0;
  int64_t start_ = 0;
};
