// The RAM disc of the Opus Challenger interfaces: 256 KB or 512 KB reached a
// page at a time through &FD00-&FDFF, the page chosen by a 16-bit register
// whose high byte is written at &FCFE and low byte at &FCFF.
//
// The RAM keeps its contents over hard resets and over installing the same
// interface again; a smaller size cuts it, a larger one adds zero bytes.
// Pages beyond the RAM read 0xFF and ignore writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bbcIo.h"

struct bbcChallengerRam {
  // The interfaces' initialise functions: size the RAM, page register 0.
  static void Initialise256K();
  static void Initialise512K();
  // &FCFE, &FCFF and &FD00-&FDFF, ended by an empty entry.
  static const bbcIoRange* Handlers();

  static size_t Size();
  static uint16_t Page();
};
