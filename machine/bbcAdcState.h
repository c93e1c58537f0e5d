// The analogue converter's section of the machine state: the levels on its
// four inputs, the control bits, the result and the conversion in progress.
// Types only: machine/bbcAdc.cpp names the fields.
#pragma once

#include <cstdint>

struct bbcAdcState {
  static constexpr int kChannels = 4;

  // The host's joysticks set these; reset leaves them, a fresh machine has
  // both sticks centred. A snapshot leaves them out.
  uint16_t inputs[kChannels] = {0x8000, 0x8000, 0x8000, 0x8000};
  uint8_t control = 0;  // bits 0-3 of the last start
  uint16_t result = 0;  // 12 bits, left in the top of 16
  bool converting = false;
  int32_t endCycle = 0;

  bool operator==(const bbcAdcState&) const = default;
};
