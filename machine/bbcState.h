// Machine-wide state shared by the CPU and every device: the register file,
// the cycle count, the run target and the interrupt word.
//
// The cycle count and the run target are signed 32-bit values that wrap (the
// project builds with -fwrapv). Whether a cycle T has been reached is always
// decided on the sign of the difference (cycle count - T), never by comparing
// raw values, so the counter may pass &7FFFFFFF safely.
#pragma once

#include <cstdint>

// The 6502 register file. S holds a full stack address whose high byte is
// always &01; pushes, pulls and TXS change only its low byte.
struct bbcRegisters {
  uint8_t a = 0, x = 0, y = 0;
  uint8_t p = 0;     // N V - B D I Z C, all eight bits stored
  uint16_t pc = 0;
  uint16_t s = 0x01FF;
};

enum : uint8_t {
  bbcFlagC = 0x01, bbcFlagZ = 0x02, bbcFlagI = 0x04, bbcFlagD = 0x08,
  bbcFlagB = 0x10, bbcFlag5 = 0x20, bbcFlagV = 0x40, bbcFlagN = 0x80,
};

// Bits of the interrupt word: the VIAs hold IRQ levels, the disc controller
// raises an NMI edge that the CPU clears when it takes it.
enum : uint32_t {
  bbcIrqSysVia = 1u << 0,
  bbcIrqUsrVia = 1u << 1,
  bbcIrqNmi = 1u << 31,
};

inline bbcRegisters bbcRegs;
inline int32_t bbcCycles = 0;      // 2 MHz cycles since start-up; never reset
inline int32_t bbcRunTarget = 0;   // bbcCpu::Run returns once this is reached
inline uint32_t bbcIrq = 0;        // the interrupt word
inline bool bbcFrameComplete = false;  // set by the video at vertical sync

// Whether cycle t has been reached, by the sign of the difference.
inline bool bbcReached(int32_t t) { return bbcCycles - t >= 0; }

// A device that needs the CPU to stop at cycle t pulls the run target back;
// nothing but the run slice and the hard reset ever pushes it forward.
inline void bbcLowerRunTarget(int32_t t) {
  if (t - bbcRunTarget < 0) bbcRunTarget = t;
}
