// The WD1770 controller: command decoding, the state machine and its ticks,
// the drive motor it switches and the status it shows.
//
// WD1770 datasheet, "Type I commands" and the status register table: a
// command sets Motor On; with the h flag (bit 3) clear and the motor off, it
// waits six index pulses before it executes; the line falls once the
// controller has stayed idle for ten index pulses after a command. Status
// bit 7 is the Motor On line, bit 5 on Type I shows that the spin-up has
// completed, and bit 1 is the index pulse on Type I, the data request on
// Type II and III. The drive turns at 300 rpm (a revolution of 400000
// cycles) and its index pulse lasts 4 ms.
#include "machine/bbcFdc.h"

#include <algorithm>

#include "machine/bbcDisc.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachineState.h"
#include "machine/bbcState.h"
#include "machine/bbcStateStream.h"

namespace {

enum : uint8_t {
  statusBusy = 0x01,
  statusDataRequest = 0x02,
  statusIndex = 0x02,  // after a Type I command
  statusLostDataOrTrack0 = 0x04,
  statusRecordNotFound = 0x10,
  statusSpinUp = 0x20,
  statusWriteProtect = 0x40,
  statusMotorOn = 0x80,
};

enum : uint8_t { commandNoSpinUp = 0x08 };  // the h flag of Type I, II and III commands

enum : uint32_t {
  flagUpdateTrack = 1u << 0,  // a Type I command sets the track register at its end
  flagNoNmiAtEnd = 1u << 1,
  flagVerify = 1u << 3,
};

constexpr int32_t tickCycles = 256;
constexpr int32_t firstByteDelay = 30000;     // the first byte comes 30256 cycles after the command
constexpr int32_t betweenSectorsDelay = 2560;  // the gap before the next sector's first byte
constexpr int32_t multipleSectors = 0x7FFFFFFF;
constexpr int32_t revolutionCycles = 400000;  // 300 rpm at 2 MHz
constexpr int32_t indexPulseCycles = 8000;
constexpr int32_t spinUpRevolutions = 6;
constexpr int32_t idleRevolutions = 10;

using StateFn = bbcFdcController::Step;
using Controller = bbcFdcController;

// The controller and the latch live in the machine object.
Controller& fdc = bbcTheMachine.fdc.controller;
bbcFdcMotor& motor = bbcTheMachine.fdc.motor;
bbcDriveState& driveState = bbcTheMachine.fdc.drive;
int32_t& stepCycle = bbcTheMachine.fdc.stepCycle;

// Configuration, not machine state: machine setup installs the interface
// its configuration names, and the I/O handlers are built from it.
const bbcFdcInterface* installed = nullptr;

uint32_t InterfaceFlags() { return installed ? installed->flags : 0; }
int Density() { return driveState.doubleDensity ? bbcDensityDouble : bbcDensitySingle; }

// READ SECTOR lets go of the SHIFT key held down for an autoboot.
void ReleaseAutobootShift() { bbcKeyboard::autoboot = false; }

// A step runs at the first sync after the cycle it was due at, and the NMI
// it raises rose at that cycle (stepCycle); register writes set it to the
// cycle of their bus cycle.
void RaiseNmi() { bbcRaiseNmi(stepCycle); }

// ---- The motor and the index pulses ----
// Nothing here stops the CPU: the status is worked out from the cycle count
// when it is read, and the idle motor is switched off at the device sync
// after its cycle.

bool MotorOn() { return motor.on && (fdc.state || !bbcReached(motor.offAt)); }

// Switches off an idle motor whose tenth index pulse has come.
void UpdateIdleMotor() {
  if (!fdc.state && motor.on && bbcReached(motor.offAt)) motor.on = false;
}

// Moves the index base on by whole revolutions, keeping it between one and
// two revolutions back, so that the cycle differences never wrap.
void KeepIndexBaseRecent() {
  const int32_t since = bbcCycles - motor.indexBase;
  if (since >= 2 * revolutionCycles) motor.indexBase += (since / revolutionCycles - 1) * revolutionCycles;
}

bool IndexPulse() {
  if (!MotorOn()) return false;
  const int32_t since = bbcCycles - motor.indexBase;
  return since >= revolutionCycles && since % revolutionCycles < indexPulseCycles;
}

// A Type I, II or III command sets Motor On. Returns the cycles the command
// waits first: six index pulses when the motor was off and h is clear.
int32_t StartMotor(uint8_t command) {
  if (MotorOn()) {
    KeepIndexBaseRecent();
    if (bbcReached(motor.spinUpAt)) motor.spunUp = true;
    return 0;
  }
  motor.on = true;
  motor.spunUp = false;
  motor.indexBase = bbcCycles;
  motor.spinUpAt = bbcCycles + spinUpRevolutions * revolutionCycles;
  return (command & commandNoSpinUp) ? 0 : spinUpRevolutions * revolutionCycles;
}

// The controller is idle from cycle `at`: the motor stops at the tenth index
// pulse after it.
void StartIdleCount(int32_t at) {
  KeepIndexBaseRecent();
  const int32_t nextPulse = (at - motor.indexBase) / revolutionCycles + 1;
  motor.offAt = motor.indexBase + (nextPulse + idleRevolutions - 1) * revolutionCycles;
}

uint8_t StatusRead() {
  uint8_t s = fdc.status;
  if (fdc.typeIStatus) s = uint8_t((s & ~statusIndex) | (IndexPulse() ? statusIndex : 0));
  return MotorOn() ? uint8_t(s | statusMotorOn) : s;
}

// ---- The command state machine ----

void StartState(StateFn state, int32_t delay) {
  fdc.state = state;
  fdc.nextTick = bbcCycles + delay + tickCycles;
  bbcLowerRunTarget(fdc.nextTick);
  fdc.status |= statusBusy;
}

void EndOfCommandState() {
  fdc.status &= uint8_t(~statusBusy);
  if (!(fdc.commandFlags & flagNoNmiAtEnd)) RaiseNmi();
  fdc.state = nullptr;
  StartIdleCount(stepCycle);
}

// The end of a command comes one tick after its last step.
void EndCommand() { fdc.state = EndOfCommandState; }

// Moves past the byte just transferred; false once the transfer is complete.
// A multiple-sector command stops after the last sector of the track.
bool Advance() {
  bool more = true;
  if (++fdc.bytePosition == bbcDisc::sectorSize) {
    fdc.bytePosition = 0;
    ++fdc.accessSector;
    --fdc.sectorsRemaining;
    fdc.nextTick += betweenSectorsDelay;
    more = fdc.sectorsRemaining > 0 &&
           bbcDisc::SectorExists(driveState.drive, driveState.side, fdc.accessTrack, fdc.accessSector, bbcDensityAny);
  }
  fdc.track = uint8_t(fdc.accessTrack);
  fdc.currentTrack = fdc.accessTrack;
  fdc.sector = uint8_t(fdc.accessSector);
  fdc.currentSector = fdc.accessSector;
  return more;
}

void TypeICompletionState() {
  const int target = fdc.accessTrack;
  if ((fdc.commandFlags & flagVerify) &&
      !bbcDisc::SectorExists(driveState.drive, driveState.side, target, 0, Density())) {
    fdc.status = statusRecordNotFound | statusBusy;
    EndCommand();
    return;
  }
  fdc.currentTrack = target;
  if (fdc.commandFlags & flagUpdateTrack) fdc.track = uint8_t(target);
  const bool track0Bit = (InterfaceFlags() & bbcFdcTrack0BitAtTrack0) ? target == 0 : target != 0;
  if (track0Bit) {
    fdc.status |= statusLostDataOrTrack0;
  } else {
    fdc.status &= uint8_t(~statusLostDataOrTrack0);
  }
  if (bbcReached(motor.spinUpAt)) motor.spunUp = true;
  if (motor.spunUp) fdc.status |= statusSpinUp;
  // A Type I status shows the selected drive's write protect line.
  if (bbcDisc::IsWriteProtected(driveState.drive, driveState.side)) fdc.status |= statusWriteProtect;
  EndCommand();
}

void ReadSectorState() {
  if (fdc.status & statusDataRequest) {  // the CPU has not taken the previous byte
    fdc.status = statusLostDataOrTrack0 | statusBusy;
    EndCommand();
    return;
  }
  uint8_t byte;
  if (!bbcDisc::ReadByte(driveState.drive, driveState.side, fdc.accessTrack, fdc.accessSector, fdc.bytePosition,
                         Density(), byte)) {
    // Record not found ends with NMI like every other command, so that the
    // filing system reports a disc fault instead of waiting for ever.
    fdc.status |= statusRecordNotFound;
    EndCommand();
    return;
  }
  fdc.data = byte;
  fdc.status |= statusDataRequest;
  RaiseNmi();
  if (!Advance()) EndCommand();
}

void WriteSectorState();

void WriteRequestState() {
  // A write-protected disc ends a write command before its first byte, with
  // the write protect bit set and the usual interrupt.
  if (bbcDisc::IsWriteProtected(driveState.drive, driveState.side)) {
    fdc.status |= statusWriteProtect;
    EndCommand();
    return;
  }
  fdc.status |= statusDataRequest;
  RaiseNmi();
  fdc.state = WriteSectorState;
}

void WriteSectorState() {
  if (fdc.status & statusDataRequest) {  // the CPU has not supplied the byte
    fdc.status |= statusLostDataOrTrack0;
    EndCommand();
    return;
  }
  if (!bbcDisc::WriteByte(driveState.drive, driveState.side, fdc.accessTrack, fdc.accessSector, fdc.bytePosition,
                          Density(), fdc.data)) {
    fdc.status |= statusRecordNotFound;
    EndCommand();
    return;
  }
  if (Advance()) {
    fdc.state = WriteRequestState;
  } else {
    EndCommand();
  }
}

void ReadAddressState() {
  fdc.data = fdc.id[fdc.bytePosition];
  fdc.status |= statusDataRequest;
  RaiseNmi();
  if (++fdc.bytePosition == 6) {
    fdc.sector = fdc.id[0];
    EndCommand();
  }
}

int Sign(int v) { return (v > 0) - (v < 0); }

void StartTypeI(uint8_t command, int32_t spinUp) {
  fdc.commandFlags = 0;
  int target = 0;
  const int kind = (command >> 5) & 3;
  if (kind == 0) {  // RESTORE, or SEEK to the track in the data register
    target = (command & 0x10) ? fdc.data : 0;
    fdc.commandFlags |= flagUpdateTrack;
    if (InterfaceFlags() & bbcFdcNoNmiAfterSeek) fdc.commandFlags |= flagNoNmiAtEnd;
  } else {  // STEP (in the last direction), STEP IN (never beyond track 76), STEP OUT
    if (kind == 2) fdc.stepDirection = Sign(76 - fdc.currentTrack);
    if (kind == 3) fdc.stepDirection = Sign(0 - fdc.currentTrack);
    target = std::clamp(fdc.currentTrack + fdc.stepDirection, 0, 255);  // the head stops at track 0
    if (command & 0x10) fdc.commandFlags |= flagUpdateTrack;
  }
  if (command & 0x04) fdc.commandFlags |= flagVerify;
  fdc.accessTrack = target;
  fdc.accessSector = 0;
  fdc.status = 0;
  fdc.typeIStatus = true;
  fdc.activity = bbcFdcOther;
  StartState(TypeICompletionState, spinUp);
}

void StartTypeII(uint8_t command, int32_t spinUp) {
  const bool write = (command & 0x20) != 0;
  if (!write) ReleaseAutobootShift();
  fdc.commandFlags = 0;  // a Type II command always ends with NMI, whatever ran before
  fdc.sectorsRemaining = (command & 0x10) ? multipleSectors : 1;
  fdc.accessTrack = fdc.track;
  fdc.accessSector = fdc.sector;
  fdc.status = 0;
  fdc.typeIStatus = false;
  fdc.bytePosition = 0;
  fdc.activity = write ? bbcFdcWriting : bbcFdcReading;
  StartState(write ? WriteRequestState : ReadSectorState, spinUp + firstByteDelay);
}

void StartReadAddress(int32_t spinUp) {
  const uint8_t id[6] = {fdc.track, uint8_t(driveState.side), fdc.sector, 1, 0, 0};
  for (int i = 0; i < 6; ++i) fdc.id[i] = id[i];
  fdc.commandFlags = 0;
  fdc.status = 0;
  fdc.typeIStatus = false;
  fdc.bytePosition = 0;
  fdc.activity = bbcFdcOther;
  StartState(ReadAddressState, spinUp);
}

void WriteCommand(uint8_t command) {
  UpdateIdleMotor();
  if (fdc.state) {
    // While busy only the force interrupts without index or ready conditions act.
    if ((command & 0xF3) == 0xD0) {
      if (command & 0x08) RaiseNmi();
      fdc.state = nullptr;
      fdc.status = 0;
      StartIdleCount(stepCycle);
    }
    return;
  }
  if (command >= 0xE0) return;  // READ TRACK and WRITE TRACK are ignored
  // A force interrupt while idle leaves a Type I status; it does not start
  // the motor.
  if (command >= 0xD0) fdc.typeIStatus = true;
  if (!(command & 0x80)) {
    StartTypeI(command, StartMotor(command));
  } else if (command < 0xC0) {
    StartTypeII(command, StartMotor(command));
  } else if (command < 0xD0) {
    StartReadAddress(StartMotor(command));
  } else if (command == 0xD0) {
    fdc.status = 0;
  } else if (command == 0xD4) {
    // One NMI at the next sync; the busy bit stays as it is.
    fdc.commandFlags = 0;
    fdc.activity = bbcFdcOther;
    fdc.state = EndOfCommandState;
    fdc.nextTick = bbcCycles;
  }
  // Other force interrupts are ignored.
}

}  // namespace

void bbcFdc::Install(const bbcFdcInterface* interface) {
  installed = interface;
  bbcIo::RebuildHandlers();
  if (installed && installed->initialise) installed->initialise();
  Reset();
  if (installed) installed->latchWrite(0, driveState);
}

const bbcFdcInterface* bbcFdc::Installed() { return installed; }

void bbcFdc::Reset() {
  fdc.status = fdc.track = fdc.sector = fdc.data = 0;
  fdc.currentTrack = fdc.currentSector = 0;
  fdc.state = nullptr;
  fdc.stepDirection = 0;
  fdc.commandFlags = 0;
  fdc.activity = bbcFdcIdle;
  fdc.typeIStatus = false;
  motor = bbcFdcMotor{};
}

void bbcFdc::Tick() {
  if (!fdc.state) {
    UpdateIdleMotor();
    return;
  }
  if (bbcReached(fdc.nextTick)) {
    stepCycle = fdc.nextTick;
    fdc.state();
    if (!fdc.state) return;
    fdc.nextTick += tickCycles;
  }
  bbcLowerRunTarget(fdc.nextTick);
}

void bbcFdc::RegisterHandlers() {
  if (!installed) return;
  for (uint16_t i = 0; i < 4; ++i) bbcIo::Register(uint16_t(installed->controllerBase + i), ReadRegister, WriteRegister);
  bbcIo::Register(installed->latchAddress, ReadLatch, WriteLatch);
  bbcIo::RegisterRanges(installed->extraHandlers);
}

void bbcFdc::GetStatus(int& activity, int& drive, int& side, int& track, int& sector) {
  activity = fdc.state ? fdc.activity : bbcFdcIdle;
  drive = driveState.drive;
  side = driveState.side;
  track = fdc.currentTrack;
  sector = fdc.currentSector;
}

uint8_t bbcFdc::ReadRegister(uint16_t address) {
  switch (address & 3) {
    case 0: return StatusRead();
    case 1: return fdc.track;
    case 2: return fdc.sector;
    default:
      fdc.status &= uint8_t(~statusDataRequest);
      return fdc.data;
  }
}

void bbcFdc::WriteRegister(uint16_t address, uint8_t value) {
  switch (address & 3) {
    case 0:
      stepCycle = bbcCycles;
      WriteCommand(value);
      break;
    case 1: fdc.track = value; break;
    case 2: fdc.sector = value; break;
    default:
      fdc.status &= uint8_t(~statusDataRequest);
      fdc.data = value;
      break;
  }
}

uint8_t bbcFdc::ReadLatch(uint16_t) { return installed ? installed->latchRead(driveState) : 0; }

void bbcFdc::WriteLatch(uint16_t, uint8_t value) {
  if (installed) installed->latchWrite(value, driveState);
}

bbcDriveState bbcFdc::DriveState() { return driveState; }
bool bbcFdc::Busy() { return fdc.state != nullptr; }

namespace {

// The command's next step by number, as the snapshot stores it; 0 is idle.
const StateFn kSteps[] = {nullptr, TypeICompletionState, ReadSectorState, WriteRequestState,
                          WriteSectorState, ReadAddressState, EndOfCommandState};
constexpr uint8_t kStepCount = uint8_t(sizeof kSteps / sizeof kSteps[0]);

uint8_t StepNumber(StateFn step) {
  for (uint8_t i = 0; i < kStepCount; ++i)
    if (kSteps[i] == step) return i;
  return 0;
}

}  // namespace

void bbcFdc::SaveState(bbcStateWriter& w) {
  w.U8(fdc.status);
  w.U8(fdc.track);
  w.U8(fdc.sector);
  w.U8(fdc.data);
  w.U8(StepNumber(fdc.state));
  w.I32(fdc.nextTick);
  w.U32(fdc.commandFlags);
  w.I32(fdc.stepDirection);
  w.I32(fdc.currentTrack);
  w.I32(fdc.currentSector);
  w.I32(fdc.accessTrack);
  w.I32(fdc.accessSector);
  w.I32(fdc.bytePosition);
  w.I32(fdc.sectorsRemaining);
  w.Bytes(fdc.id);
  w.I32(fdc.activity);
  w.U8(uint8_t(driveState.drive));
  w.U8(uint8_t(driveState.side));
  w.Bool(driveState.doubleDensity);
  w.Bool(driveState.spare);
}

bool bbcFdc::LoadState(bbcStateReader& r) {
  Controller c;
  c.status = r.U8();
  c.track = r.U8();
  c.sector = r.U8();
  c.data = r.U8();
  const uint8_t step = r.U8();
  c.nextTick = r.I32();
  c.commandFlags = r.U32();
  c.stepDirection = r.I32();
  c.currentTrack = r.I32();
  c.currentSector = r.I32();
  c.accessTrack = r.I32();
  c.accessSector = r.I32();
  c.bytePosition = r.I32();
  c.sectorsRemaining = r.I32();
  r.Bytes(c.id, sizeof c.id);
  c.activity = r.I32();
  bbcDriveState d;
  d.drive = r.U8();
  d.side = r.U8();
  d.doubleDensity = r.Bool();
  d.spare = r.Bool();
  if (step >= kStepCount || c.stepDirection < -1 || c.stepDirection > 1 || c.bytePosition < 0 ||
      c.bytePosition > 255 || c.activity < bbcFdcIdle || c.activity > bbcFdcOther || d.drive > 1 || d.side > 1)
    r.Fail();
  if (!r.Ok()) return false;
  c.state = kSteps[step];
  c.status &= uint8_t(~statusMotorOn);  // older files kept the motor bit of a failed command here
  fdc = c;
  driveState = d;
  // Until the motor's section is read (files made before it have none): the
  // motor of such a file ran for ever, so it runs on, up to speed, and stops
  // ten revolutions after an idle controller is restored.
  motor.on = true;
  motor.spunUp = true;
  motor.indexBase = bbcCycles - revolutionCycles;
  motor.spinUpAt = bbcCycles;
  StartIdleCount(bbcCycles);
  return true;
}

void bbcFdc::SaveMotorState(bbcStateWriter& w) {
  w.Bool(motor.on);
  w.Bool(motor.spunUp);
  w.I32(motor.indexBase);
  w.I32(motor.spinUpAt);
  w.I32(motor.offAt);
  w.Bool(fdc.typeIStatus);
}

bool bbcFdc::LoadMotorState(bbcStateReader& r) {
  bbcFdcMotor m;
  m.on = r.Bool();
  m.spunUp = r.Bool();
  m.indexBase = r.I32();
  m.spinUpAt = r.I32();
  m.offAt = r.I32();
  const bool typeIStatus = r.Bool();
  // A running motor started in the past and stops within ten revolutions.
  if (m.on && (bbcCycles - m.indexBase < 0 || m.offAt - bbcCycles > (idleRevolutions + 1) * revolutionCycles))
    r.Fail();
  if (!r.Ok()) return false;
  motor = m;
  fdc.typeIStatus = typeIStatus;
  return true;
}
