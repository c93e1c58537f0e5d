// The high-resolution timer and the trace channel's message formatting.
#include "host/hostTimer.h"
#include "host/hostTrace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

TEST(HostTimer, FrequencyAndCounterAgree) {
  int64_t frequency = 0;
  ASSERT_TRUE(HostTimer_GetFrequency(&frequency));
  EXPECT_GE(frequency, 1000000);  // at least microsecond resolution
  int64_t before = HostTimer_GetCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  int64_t after = HostTimer_GetCounter();
  // At least the 20 ms slept, in the counter's own ticks.
  EXPECT_GE(after - before, frequency / 50);
}

std::string Format(const char* format, ...) {
  char buffer[kHostTraceBufferSize];
  std::va_list args;
  va_start(args, format);
  std::size_t n = HostTrace_Format(buffer, format, args);
  va_end(args);
  EXPECT_EQ(n, std::string(buffer).size());
  return buffer;
}

TEST(HostTrace, MessagesAreCutTo1023Characters) {
  EXPECT_EQ(Format("HostSnd_SetVolume: state->volume=%d now\n", 42), "HostSnd_SetVolume: state->volume=42 now\n");
  std::string longName(3000, 'x');
  std::string cut = Format("HostGfx_Present: %s", longName.c_str());
  EXPECT_EQ(cut.size(), kHostTraceBufferSize - 1);
  EXPECT_EQ(cut.rfind("HostGfx_Present: ", 0), 0u);
}

}  // namespace
