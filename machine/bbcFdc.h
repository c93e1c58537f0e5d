// The WD1770 disc controller and its interfaces. (Placeholder interface:
// the controller lands with the disc work.)
#pragma once

#include <cstdint>

struct bbcFdc {
  static void Reset();
  static void Tick();
  // Registers the installed interface's handlers with the I/O bus; nothing
  // when no interface is installed.
  static void RegisterHandlers();
};
