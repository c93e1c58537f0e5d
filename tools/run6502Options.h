// Command-line options of run6502 and their parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct run6502Load {
  std::string file;
  uint16_t address = 0;
};

struct run6502Range {
  uint16_t first = 0;
  uint16_t last = 0;  // inclusive
};

struct run6502Options {
  std::vector<run6502Load> loads;
  std::optional<uint16_t> pc;       // default: the reset vector at &FFFC
  int64_t maxCycles = 100'000'000;  // 50 seconds of the 2 MHz machine
  std::optional<uint16_t> success;
  std::vector<run6502Range> dumps;
  std::string dumpFile;
  bool trace = false;
  bool modelBPlus = false;
  bool help = false;
};

// Parses argv; on failure returns false with a message for the user.
bool run6502ParseOptions(int argc, char** argv, run6502Options& options, std::string& error);

// Numbers may be written 0x2000, &2000, $2000 (hexadecimal) or 8192.
bool run6502ParseNumber(const std::string& text, uint64_t limit, uint64_t& value);

extern const char* const run6502Usage;
