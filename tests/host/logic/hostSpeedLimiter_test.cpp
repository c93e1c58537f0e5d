// The speed limiter's deadlines, on a made-up clock of microseconds.
#include "host/hostSpeedLimiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int64_t kPeriod = 20000;
constexpr int64_t kCatchUp = 40000;

HostSpeedLimiter Limiter(int64_t start) {
  HostSpeedLimiter limiter;
  limiter.SetPeriod(kPeriod, kCatchUp);
  limiter.Restart(start);
  return limiter;
}

// Waits like the sound feed: each period begins at its deadline plus the
// wake-up's lateness, or at once when the work before it overran the
// deadline. Returns the times the periods began.
std::vector<int64_t> Feed(HostSpeedLimiter& limiter, const std::vector<int64_t>& lateness, int64_t work) {
  std::vector<int64_t> began;
  int64_t now = 0;
  for (int64_t late : lateness) {
    const int64_t deadline = limiter.Deadline();
    now = (now > deadline ? now : deadline) + late;
    limiter.Began(now);
    began.push_back(now);
    now += work;
  }
  return began;
}

TEST(HostSpeedLimiter, LateWakeUpsAreMadeUpSoTheGridDoesNotMove) {
  HostSpeedLimiter limiter = Limiter(0);
  std::vector<int64_t> lateness;
  for (int i = 0; i < 1000; ++i) lateness.push_back(i % 7 == 0 ? 3000 : i % 13 == 0 ? 9000 : i % 2 ? 150 : 0);
  const std::vector<int64_t> began = Feed(limiter, lateness, 1000);
  // Every period begins within its own lateness of the grid, however many came late before it.
  for (size_t i = 0; i < began.size(); ++i) EXPECT_EQ(began[i], int64_t(i + 1) * kPeriod + lateness[i]) << i;
  EXPECT_EQ(limiter.Deadline(), int64_t(began.size() + 1) * kPeriod);
}

TEST(HostSpeedLimiter, WorkThatOverrunsAPeriodIsMadeUpWithinTheLimit) {
  HostSpeedLimiter limiter = Limiter(0);
  // 30 ms of work in one period: the next period begins late, the one after on the grid again.
  limiter.Began(20000);
  EXPECT_EQ(limiter.Deadline(), 40000);
  limiter.Began(50000);
  EXPECT_EQ(limiter.Deadline(), 60000);
  limiter.Began(60000);
  EXPECT_EQ(limiter.Deadline(), 80000);
}

TEST(HostSpeedLimiter, AHoldUpOfTheLimitOrMoreStartsTheGridAfresh) {
  for (int64_t late : {kCatchUp, kCatchUp + 1, int64_t(500000)}) {
    HostSpeedLimiter limiter = Limiter(0);
    limiter.Began(kPeriod + late);
    // The next period is a whole period away: the machine does not race to make up the hold-up.
    EXPECT_EQ(limiter.Deadline(), 2 * kPeriod + late) << late;
  }
  HostSpeedLimiter limiter = Limiter(0);
  limiter.Began(kPeriod + kCatchUp - 1);
  EXPECT_EQ(limiter.Deadline(), 2 * kPeriod);
}

TEST(HostSpeedLimiter, APeriodNotWaitedForCountsFromWhenItBegan) {
  // No limit or fast-forward: periods begin before their deadlines, and the
  // first one waited for after that is a whole period after the last.
  HostSpeedLimiter limiter = Limiter(0);
  for (int64_t t = 1000; t <= 10000; t += 1000) limiter.Began(t);
  EXPECT_EQ(limiter.Deadline(), 10000 + kPeriod);
}

TEST(HostSpeedLimiter, RestartForgetsTheTimeHeldStill) {
  HostSpeedLimiter limiter = Limiter(0);
  limiter.Began(kPeriod);
  limiter.Restart(1000000);  // a pause of about a second
  EXPECT_EQ(limiter.Deadline(), 1000000 + kPeriod);
  // The counter may start anywhere, even below zero.
  limiter.Restart(-50000);
  limiter.Began(-50000 + kPeriod + 3000);
  EXPECT_EQ(limiter.Deadline(), -50000 + 2 * kPeriod);
}

}  // namespace
