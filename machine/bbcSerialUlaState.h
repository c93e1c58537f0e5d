// The serial section of the machine state: the serial ULA's register, its
// time base and the deck's motion, and the 6850 ACIA it clocks. Types only:
// the machine object holds one (machine/bbcMachineState.h) and
// machine/bbcSerialUla.cpp names its fields.
#pragma once

#include <cstdint>

#include "machine/bbcAcia.h"
#include "machine/bbcMediaState.h"

struct bbcSerialUlaState {
  // The ACIA as the ULA's power-on leaves it: in master reset, receiving at
  // the 19.2 kHz cassette clock and transmitting at clock select 0.
  bbcAcia acia{64, 1};
  uint8_t control = 0;

  // Time base: CPU cycles since power-on, unwrapped, and the ULA ticks they make.
  uint64_t cycles64 = 0;
  int32_t lastCycles = 0;
  uint64_t now = 0;

  // The deck.
  bool moving = false;
  bool recording = false;
  uint64_t cellStart = 0;    // tick at which the cell under the head began
  uint64_t pausedPhase = 0;  // ticks into that cell when the motor stopped
  bool midPassed = false;    // the recorded cell's sample has been taken
  uint8_t sampledTone = bbcToneHigh;
  int carrierCells = 0;      // cells of unbroken carrier since the detector was cleared
  bool irqActive = false;
  uint64_t irqRoseAt = 0;    // tick at which the ACIA's IRQ line last rose

  bool operator==(const bbcSerialUlaState&) const = default;
};
