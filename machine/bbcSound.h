// The SN76489 sound chip. (Placeholder interface: the write queue and the
// sample generators land with the device work.)
#pragma once

#include <cstdint>

struct bbcSound {
  static void Reset();
  static void Write(uint8_t value);
};
