// The RAM disc of the Opus Challenger interfaces: 256 KB or 512 KB reached a
// page at a time through &FD00-&FDFF, the page chosen by a 16-bit register
// whose high byte is written at &FCFE and low byte at &FCFF.
//
// The RAM keeps its contents over hard resets, over installing the same
// interface again and over a power cycle of the machine (bbcMachine::Create),
// the Challenger having its own supply; a smaller size cuts it, a larger one
// adds zero bytes. Create sets the page register to 0.
// Pages beyond the RAM read 0xFF and ignore writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bbcIo.h"

class bbcStateReader;
class bbcStateWriter;

struct bbcChallengerRam {
  // The interfaces' initialise functions: size the RAM, page register 0.
  static void Initialise256K();
  static void Initialise512K();
  // &FCFE, &FCFF and &FD00-&FDFF, ended by an empty entry.
  static const bbcIoRange* Handlers();

  // The snapshot section: the RAM's size, its page register and contents.
  static void SaveState(bbcStateWriter& w);
  static bool LoadState(bbcStateReader& r);

  static size_t Size();
  static uint16_t Page();
};
