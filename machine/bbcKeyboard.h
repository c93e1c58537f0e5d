// The BBC keyboard matrix. (Placeholder interface.)
#pragma once

#include <cstdint>

struct bbcKeyboard {
  static void Reset();
};
