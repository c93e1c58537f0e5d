// The I/O bus: every CPU data access to pages &FC (FRED), &FD (JIM) and
// &FE (SHEILA). It stretches the access to the 1 MHz bus, routes the video,
// the VIAs and a few fixed addresses directly, and sends the rest through
// tables of handlers that the model's paging registers and the disc
// interface register.
#pragma once

#include <cstdint>

using bbcIoReadHandler = uint8_t (*)(uint16_t address);
using bbcIoWriteHandler = void (*)(uint16_t address, uint8_t value);

// A run of addresses served by the same handlers; a list ends with count 0.
struct bbcIoRange {
  uint16_t first;
  uint32_t count;
  bbcIoReadHandler read;    // null leaves the entry as it is
  bbcIoWriteHandler write;  // null leaves the entry as it is
};

struct bbcIo {
  static uint8_t Read(uint16_t address);
  static void Write(uint16_t address, uint8_t value);
  static void Register(uint16_t address, bbcIoReadHandler read, bbcIoWriteHandler write);
  static void RegisterRanges(const bbcIoRange* list);
  static void RebuildHandlers();

  // True for the pages the CPU sends to the bus: one compare on the high byte.
  static constexpr bool IsIoPage(uint16_t address) {
    return uint8_t((address >> 8) - 0xFC) < 3;
  }
};
