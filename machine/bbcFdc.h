// The WD1770 floppy disc controller and the disc interfaces built around it.
//
// The controller is a small state machine clocked by the emulation loop in
// ticks of 256 CPU cycles: one byte moves between the disc image and the data
// register per tick, and the controller signals the CPU by NMI for every byte
// and at the end of each command, as the interfaces wire DRQ and INTRQ.
// Interfaces differ in where the four registers and the drive-control latch
// sit, in the latch's bit layout, in two behaviour flags and, for the Opus
// Challenger, in a RAM disc.
//
// The drive motor follows the controller's Motor On line: a command starts
// it and waits six revolutions for it to come up to speed unless its h flag
// says not; ten idle revolutions after a command it stops (status bit 7).
// The disc turns at 300 rpm while the motor runs, whether or not a drive
// holds a disc, and a Type I status shows its index pulses in bit 1.
//
// Knowing differences from the real chip: sectors are not placed on the
// turning disc, and there is no head settling or step rate (a Type I command
// completes one tick after the spin-up, a Type II transfer starts 30256
// cycles after it); the track register is
// not stepped while seeking; READ TRACK and WRITE TRACK (formatting) are
// ignored; force interrupt 0xD4 ends at the next sync instead of at the next
// index pulse; the head cannot step out past track 0. A read that finds no
// sector (empty drive, wrong density, missing sector) fails at once, when its
// first byte would have come, instead of after five revolutions.
//
// Write protect (a disc whose image file is read-only) follows the WD1770
// datasheet: a Type I status shows it in bit 6, and a write command on such
// a disc sets bit 6 and ends with its interrupt before any data request.
#pragma once

#include <cstdint>

#include "machine/bbcFdcState.h"
#include "machine/bbcIo.h"

class bbcStateReader;
class bbcStateWriter;

// Behaviour flags of an interface.
enum : uint32_t {
  bbcFdcNoNmiAfterSeek = 1u << 0,   // RESTORE and SEEK end without NMI
  bbcFdcTrack0BitAtTrack0 = 1u << 1,  // the Type I status bit 2 reads 1 at track 0
};

struct bbcFdcInterface {
  const char* identifier;  // as named in the configuration, case ignored
  const char* name;        // shown to the user
  uint16_t controllerBase;
  uint16_t latchAddress;
  void (*latchWrite)(uint8_t value, bbcDriveState& state);
  uint8_t (*latchRead)(const bbcDriveState& state);
  void (*initialise)();  // may be null
  uint32_t flags;
  const bbcIoRange* extraHandlers;  // may be null; ends with count 0
};

struct bbcFdc {
  // The five interfaces in the order the Hardware dialog offers them.
  static const bbcFdcInterface* const* Interfaces();
  static int InterfaceCount();
  // The interface with that identifier, or null ("none" and anything unknown).
  static const bbcFdcInterface* FindInterface(const char* identifier);
  // Installs an interface (or none), rebuilding the I/O handlers.
  static void Install(const bbcFdcInterface* interface);
  static const bbcFdcInterface* Installed();

  // Registers, head position and command state cleared; no NMI.
  static void Reset();
  // The disc step of the device sync: runs the due state, at most once.
  static void Tick();
  // Called by the I/O bus's rebuild: the installed interface's handlers.
  static void RegisterHandlers();
  static void GetStatus(int& activity, int& drive, int& side, int& track, int& sector);

  // The register and latch handlers the interface registers.
  static uint8_t ReadRegister(uint16_t address);
  static void WriteRegister(uint16_t address, uint8_t value);
  static uint8_t ReadLatch(uint16_t address);
  static void WriteLatch(uint16_t address, uint8_t value);

  // The snapshot section: registers, the running command and its step,
  // the head and the drive-control latch. The interface itself is part of
  // the machine's setup and is installed before this is loaded.
  static void SaveState(bbcStateWriter& w);
  static bool LoadState(bbcStateReader& r);
  // The later section of the motor, its index pulses and which kind of
  // status the controller shows; loaded after the one above, which leaves
  // a running motor for files without it.
  static void SaveMotorState(bbcStateWriter& w);
  static bool LoadMotorState(bbcStateReader& r);

  // For tests and the status bar.
  static bbcDriveState DriveState();
  static bool Busy();
};
