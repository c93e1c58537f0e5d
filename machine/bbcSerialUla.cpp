// The serial ULA: clocks, the motor relay, the cassette path and the time
// base that drives the ACIA.
#include "machine/bbcSerialUla.h"

#include <algorithm>

#include "machine/bbcAcia.h"
#include "machine/bbcMachineState.h"
#include "machine/bbcState.h"
#include "machine/bbcStateStream.h"
#include "machine/bbcTape.h"

namespace {

constexpr uint64_t never = UINT64_MAX;
constexpr uint64_t cellTicks = 1024;  // 1228800 / 1200
constexpr uint32_t cassetteRxClock = 64;  // 19.2 kHz

// Clock select value -> ticks of 1228.8 kHz per clock period.
constexpr uint32_t clockTicks[8] = {1, 16, 4, 128, 2, 64, 8, 256};

enum : uint8_t { controlRs423 = 0x40, controlMotor = 0x80 };

// The ULA, the deck's motion and the ACIA live in the machine object.
bbcSerialUlaState& ula = bbcTheMachine.serial;
bbcAcia& acia = ula.acia;
uint8_t& control = ula.control;
uint64_t& cycles64 = ula.cycles64;
int32_t& lastCycles = ula.lastCycles;
uint64_t& now = ula.now;
bool& moving = ula.moving;
bool& recording = ula.recording;
uint64_t& cellStart = ula.cellStart;
uint64_t& pausedPhase = ula.pausedPhase;
bool& midPassed = ula.midPassed;
uint8_t& sampledTone = ula.sampledTone;
int& carrierCells = ula.carrierCells;
bool& irqActive = ula.irqActive;
uint64_t& irqRoseAt = ula.irqRoseAt;

bool CassetteSelected() { return (control & controlRs423) == 0; }
bool Playing() { return moving && !recording; }

uint64_t TicksAt(uint64_t cycles) { return cycles * 384 / 625; }

// The ACIA's inputs from the cassette (or from the empty RS423 port).
void UpdateInputs() {
  const bool cassette = CassetteSelected();
  const uint8_t tone = (cassette && Playing()) ? bbcTape::ToneAtHead() : uint8_t(bbcToneSilence);
  if (tone != bbcToneHigh) carrierCells = 0;
  acia.SetCts(false);
  acia.SetDcd(cassette && carrierCells >= bbcSerialUla::kCarrierCells, now);
  acia.SetRxd(tone != bbcToneLow, now);
}

void UpdateClocks() {
  const uint32_t tx = clockTicks[control & 7];
  const uint32_t rx = CassetteSelected() ? cassetteRxClock : clockTicks[(control >> 3) & 7];
  acia.SetClocks(rx, tx);
}

uint64_t NextCellEvent() {
  if (!moving) return never;
  return recording && !midPassed ? cellStart + cellTicks / 2 : cellStart + cellTicks;
}

void CellEvent(uint64_t at) {
  if (at != cellStart + cellTicks) {
    // The middle of a cell being recorded: the transmit line as it is now.
    sampledTone = acia.Txd() ? bbcToneHigh : bbcToneLow;
    midPassed = true;
    return;
  }
  if (recording) {
    bbcTape::Record(sampledTone);
  } else {
    if (bbcTape::ToneAtHead() == bbcToneHigh) ++carrierCells;
    bbcTape::MoveOn();
  }
  cellStart = at;
  midPassed = false;
  UpdateInputs();
}

// Notes the tick at which the IRQ line rose, for the CPU's sampling.
void NoteIrq(uint64_t at) {
  if (acia.IrqActive() && !irqActive) irqRoseAt = at;
  irqActive = acia.IrqActive();
}

// Runs the tape and the ACIA up to tick `to`, event by event.
void AdvanceTo(uint64_t to) {
  for (;;) {
    const uint64_t chip = acia.NextEvent();
    const uint64_t cell = NextCellEvent();
    const uint64_t next = std::min(chip, cell);
    if (next > to) break;
    now = next;
    if (chip <= cell) {
      acia.RunUntil(next);
    } else {
      CellEvent(next);
    }
    NoteIrq(next);
  }
  now = to;
}

// The first cycle whose tick count reaches tick t.
uint64_t CycleOfTick(uint64_t t) { return (t * 625 + 383) / 384; }

void CatchUp() {
  cycles64 += uint32_t(bbcCycles - lastCycles);
  lastCycles = bbcCycles;
  AdvanceTo(TicksAt(cycles64));
}

// The interrupt line, reported with the cycle it rose at (a register access
// raises it at the access), and a stop of the CPU at the next event.
void Schedule() {
  NoteIrq(now);
  if (irqActive) {
    const uint64_t rose = std::min(CycleOfTick(irqRoseAt), cycles64);
    bbcRaiseIrq(bbcIrqAcia, bbcCycles - int32_t(std::min<uint64_t>(cycles64 - rose, 1u << 30)));
  } else {
    bbcLowerIrq(bbcIrqAcia);
  }
  const uint64_t next = std::min(acia.NextEvent(), NextCellEvent());
  if (next == never) return;
  const uint64_t cycle = CycleOfTick(next);
  const uint64_t wait = cycle > cycles64 ? cycle - cycles64 : 0;
  bbcLowerRunTarget(bbcCycles + int32_t(std::min<uint64_t>(wait, 1u << 30)));
}

void StartMotor() {
  moving = true;
  cellStart = now - pausedPhase;
  midPassed = false;
  carrierCells = 0;
}

void StopMotor() {
  pausedPhase = now - cellStart;
  if (pausedPhase >= cellTicks) pausedPhase = 0;
  moving = false;
  recording = false;
  carrierCells = 0;
}

void StartRecordingIfTransmitting() {
  if (!acia.TakeTransmitStarted()) return;
  if (!moving || recording || !CassetteSelected()) return;
  bbcTape::StartRecording();
  recording = true;
  midPassed = false;
}

}  // namespace

void bbcSerialUla::PowerOn() {
  cycles64 = 0;
  lastCycles = bbcCycles;
  now = 0;
  control = 0;
  moving = recording = false;
  cellStart = pausedPhase = 0;
  carrierCells = 0;
  acia.PowerOn();
  UpdateClocks();
  UpdateInputs();
  irqActive = false;
  irqRoseAt = 0;
  bbcLowerIrq(bbcIrqAcia);
}

uint8_t bbcSerialUla::Read(uint16_t address) {
  CatchUp();
  uint8_t value = 0;
  if ((address & 0x10) == 0) value = acia.Read(address, now);
  Schedule();
  return value;
}

void bbcSerialUla::Write(uint16_t address, uint8_t value) {
  CatchUp();
  if ((address & 0x10) == 0) {
    acia.Write(address, value, now);
    StartRecordingIfTransmitting();
  } else {
    const bool motorWasOn = (control & controlMotor) != 0;
    control = value;
    const bool motorOn = (control & controlMotor) != 0;
    if (motorOn && !motorWasOn) StartMotor();
    if (!motorOn && motorWasOn) StopMotor();
    if (!CassetteSelected()) recording = false;
    UpdateClocks();
    UpdateInputs();
  }
  Schedule();
}

void bbcSerialUla::Sync() {
  CatchUp();
  Schedule();
}

void bbcSerialUla::TapeChanged() {
  recording = false;
  carrierCells = 0;
  if (moving) cellStart = now;
  pausedPhase = 0;
  UpdateInputs();
  Schedule();
}

uint8_t bbcSerialUla::Control() { return control; }
bool bbcSerialUla::MotorOn() { return (control & controlMotor) != 0; }
bool bbcSerialUla::TapePlaying() { return Playing() && bbcTape::Position() < bbcTape::Length(); }
bool bbcSerialUla::Recording() { return recording; }

void bbcSerialUla::SaveState(bbcStateWriter& w) {
  w.U8(control);
  w.U64(cycles64);
  w.I32(lastCycles);
  w.U64(now);
  w.Bool(moving);
  w.Bool(recording);
  w.U64(cellStart);
  w.U64(pausedPhase);
  w.Bool(midPassed);
  w.U8(sampledTone);
  w.I32(carrierCells);
  w.Bool(irqActive);
  w.U64(irqRoseAt);
  acia.SaveState(w);
}

bool bbcSerialUla::LoadState(bbcStateReader& r) {
  const uint8_t c = r.U8();
  const uint64_t cycles = r.U64();
  const int32_t last = r.I32();
  const uint64_t at = r.U64();
  const bool isMoving = r.Bool();
  const bool isRecording = r.Bool();
  const uint64_t start = r.U64();
  const uint64_t phase = r.U64();
  const bool mid = r.Bool();
  const uint8_t tone = r.U8();
  const int32_t carrier = r.I32();
  const bool irq = r.Bool();
  const uint64_t rose = r.U64();
  bbcAcia chip;
  if (!chip.LoadState(r)) return false;
  if (tone > bbcToneSilence || phase >= cellTicks || carrier < 0 || (isMoving && (start > at || at - start > cellTicks)) ||
      at != TicksAt(cycles) || rose > at)
    r.Fail();
  if (!r.Ok()) return false;
  control = c;
  cycles64 = cycles;
  lastCycles = last;
  now = at;
  moving = isMoving;
  recording = isRecording;
  cellStart = start;
  pausedPhase = phase;
  midPassed = mid;
  sampledTone = tone;
  carrierCells = carrier;
  irqActive = irq;
  irqRoseAt = rose;
  acia = chip;
  return true;
}
