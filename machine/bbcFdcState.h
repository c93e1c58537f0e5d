// The disc interface's section of the machine state: the WD1770's registers
// and running command, the drive motor it switches, the drive-control latch
// and the Opus Challenger's page register. Types only: the machine object holds one
// (machine/bbcMachineState.h) and machine/bbcFdc.cpp names its fields.
#pragma once

#include <cstdint>

// What the drive-control latch selects.
struct bbcDriveState {
  int drive = 0;  // 0 or 1
  int side = 0;   // 0 or 1
  bool doubleDensity = false;
  bool spare = false;  // a stored bit only the Acorn latch has

  bool operator==(const bbcDriveState&) const = default;
};

// Activity reported by bbcFdc::GetStatus.
enum bbcFdcActivity : int { bbcFdcIdle = 0, bbcFdcReading = 1, bbcFdcWriting = 2, bbcFdcOther = 3 };

// The controller: its four registers and the command state machine.
struct bbcFdcController {
  using Step = void (*)();

  uint8_t status = 0, track = 0, sector = 0, data = 0;
  Step state = nullptr;  // the running command's next step; null when idle
  int32_t nextTick = 0;
  uint32_t commandFlags = 0;
  int stepDirection = 0;
  int currentTrack = 0, currentSector = 0;  // head position, as the status bar shows it
  int accessTrack = 0, accessSector = 0;    // Type I target, Type II transfer position
  int bytePosition = 0;
  int32_t sectorsRemaining = 0;
  uint8_t id[6] = {};
  int activity = bbcFdcIdle;
  // Status bit 1 shows the index pulse (after a Type I command or a force
  // interrupt while idle), else the data request.
  bool typeIStatus = false;

  bool operator==(const bbcFdcController&) const = default;
};

// The drives' spindle motor, switched by the controller's Motor On line, and
// the disc turning under it: an index pulse begins one revolution after the
// motor starts and every revolution after that.
struct bbcFdcMotor {
  bool on = false;
  bool spunUp = false;     // six index pulses have passed since it started
  int32_t indexBase = 0;   // index pulses begin whole revolutions after this cycle
  int32_t spinUpAt = 0;    // the sixth index pulse after it started
  int32_t offAt = 0;       // while the controller is idle: the tenth index pulse after its last command

  bool operator==(const bbcFdcMotor&) const = default;
};

struct bbcFdcState {
  bbcFdcController controller;
  bbcFdcMotor motor;
  bbcDriveState drive;
  // The cycle the running step was due at (or of the command write), for the
  // NMI it raises; set before every step, so a snapshot leaves it out.
  int32_t stepCycle = 0;
  // The Challenger's RAM disc page register (its RAM is media).
  uint16_t challengerPage = 0;

  bool operator==(const bbcFdcState&) const = default;
};
