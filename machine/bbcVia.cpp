// The 6522 VIA core: lazy timers, interrupt output and register side effects.
#include "machine/bbcVia.h"

#include "machine/bbcState.h"

namespace {

// A timer that has counted past -4 CPU cycles has run out.
constexpr int32_t runOut = -4;

// T1 reloads: adds whole periods until the counter is above the run-out point
// again. The same as adding one period at a time, but it costs the same
// however long the VIA was left alone.
inline int32_t ReloadAbove(int32_t counter, int64_t period) {
  const int64_t behind = int64_t(runOut) - counter;  // > 0 when run out
  return int32_t(counter + (behind / period + 1) * period);
}

// T2 rolls over: adds whole periods until the counter is back at the run-out
// point or above. One period is always enough while the VIA is synced at
// least every &20000 cycles; more keep the counter bounded if it was not.
inline int32_t ReloadToRunOut(int32_t counter, int64_t period) {
  const int64_t behind = int64_t(runOut) - counter;
  return int32_t(counter + (behind + period - 1) / period * period);
}

}  // namespace

void bbcVia::Update() {
  const int32_t elapsed = bbcCycles - lastUpdate_;
  // The counts at which the timers passed the run-out point, if they did:
  // their flags (and the IRQ line) rose then, not now.
  const int32_t t1RunOut = lastUpdate_ + t1_ - runOut + 1;
  const int32_t t2RunOut = lastUpdate_ + t2_ - runOut + 1;
  lastUpdate_ = bbcCycles;

  t1_ -= elapsed;
  if (t1_ < runOut) {
    int32_t reload;
    if (acr_ & 0x40) {  // free run: every run-out interrupts and may toggle PB7
      SetFlags(t1Flag, t1RunOut);
      if (acr_ & 0x80) {
        pb_ ^= 0x80;
        PortBOutputChanged();
      }
      reload = t1Latch_;
    } else {  // one-shot: interrupts once per T1C-H write, then counts on from &FFFF
      if (!t1Fired_) {
        SetFlags(t1Flag, t1RunOut);
        t1Fired_ = true;
      }
      if (acr_ & 0x80) {
        pb_ |= 0x80;
        PortBOutputChanged();
      }
      reload = 0x10000;
    }
    t1_ = ReloadAbove(t1_, 2 * int64_t(reload) + 4);
  }

  if (!(acr_ & 0x20)) {  // with ACR bit 5 set T2 would count PB6 pulses: it stands still
    t2_ -= elapsed;
    if (!t2Fired_ && t2_ < runOut) {
      SetFlags(t2Flag, t2RunOut);
      t2Fired_ = true;
    }
  }
  // After its interrupt T2 rolls over and goes on counting down from &FFFF.
  if (t2_ < runOut) t2_ = ReloadToRunOut(t2_, 0x20000);

  ScheduleNextEvent();
}

// The CPU must stop when an enabled timer runs out, also while I is set: an
// instruction that clears I goes on running without a device sync, so the
// flag must already be up. It stops at the end of the instruction in
// progress at the run-out, and the flag is raised with the run-out's cycle.
void bbcVia::ScheduleNextEvent() {
  bool any = false;
  int32_t next = 0;
  if (((acr_ & 0x40) || !t1Fired_) && (ier_ & t1Flag)) {
    next = t1_;
    any = true;
  }
  if (!(acr_ & 0x20) && !t2Fired_ && (ier_ & t2Flag)) {
    if (!any || t2_ < next) next = t2_;
    any = true;
  }
  if (!any) return;
  bbcLowerRunTarget(bbcCycles + next - runOut + 1);
}

// The IRQ line is active while a flag is set whose IER bit is set too, and
// IFR bit 7 shows exactly that line. `since` is the cycle of whatever set a
// flag: the line rose then if it was not active already (or if that flag
// rose even earlier, as two timers found run out in one update can).
void bbcVia::UpdateInterrupt(int32_t since) {
  const bool wasActive = (ifr_ & anyFlag) != 0;
  if (ier_ & ifr_ & 0x7F) {
    if (!wasActive || since - lineSince_ < 0) lineSince_ = since;
    ifr_ |= anyFlag;
    bbcRaiseIrq(irqBit_, lineSince_);
  } else {
    ifr_ &= uint8_t(~anyFlag);
    bbcLowerIrq(irqBit_);
  }
}

void bbcVia::SetFlags(uint8_t bits, int32_t since) {
  ifr_ |= bits;
  UpdateInterrupt((ier_ & bits) ? since : bbcCycles);
}

void bbcVia::ClearFlags(uint8_t bits) {
  ifr_ &= uint8_t(~bits);
  UpdateInterrupt(bbcCycles);
}

// Right after a write of latch L the counter reads L + 1, then counts down by
// one every two CPU cycles through 0 to &FFFF.
uint16_t bbcVia::T1Value() const {
  if (t1_ < -2) return 0xFFFF;
  return uint16_t((t1_ + 2) / 2);
}

uint16_t bbcVia::T2Value() const { return uint16_t((t2_ + 2) / 2); }

void bbcVia::WriteT1High(uint8_t value) {
  t1Latch_ = uint16_t((t1Latch_ & 0x00FF) | (value << 8));
  t1_ = int32_t(t1Latch_) * 2;
  t1Fired_ = false;
  ClearFlags(t1Flag);
  if ((acr_ & 0xC0) == 0x80) pb_ &= 0x7F;  // one-shot with PB7 output: low until run-out
  ScheduleNextEvent();
}

void bbcVia::WriteT2High(uint8_t value) {
  ifr_ &= uint8_t(~t2Flag);
  t2Fired_ = false;
  t2_ = (value * 256 + t2LatchLow_) * 2;
  UpdateInterrupt(bbcCycles);
  ScheduleNextEvent();
}

void bbcVia::WriteOrb(uint8_t value) {
  uint8_t clear = cb1Flag;
  if ((pcr_ & 0xC0) == 0) clear |= cb2Flag;
  ClearFlags(clear);
  orb_ = value;
  pb_ = uint8_t((value & ddrb_) | (pb_ & ~ddrb_));
  PortBOutputChanged();
}

void bbcVia::WriteOra(uint8_t value) {
  ora_ = value;
  pa_ = uint8_t((value & ddra_) | (pa_ & ~ddra_));
  PortAOutputChanged();
}

void bbcVia::Write(uint16_t address, uint8_t value) {
  Update();
  switch (address & 0x0F) {
    case 0x0:
      WriteOrb(value);
      break;
    case 0x1: {
      uint8_t clear = ca1Flag;
      if ((pcr_ & 0x0C) == 0) clear |= ca2Flag;
      ClearFlags(clear);
      WriteOra(value);
      break;
    }
    case 0x2:
      ddrb_ = value;
      if (acr_ & 0x02) {
        pb_ = uint8_t((pb_ & ~value) | (orb_ & value));
        PortBOutputChanged();
      }
      break;
    case 0x3:
      ddra_ = value;
      if (acr_ & 0x01) {
        pa_ = uint8_t((pa_ & ~value) | (ora_ & value));
        PortAOutputChanged();
      }
      break;
    case 0x4:
    case 0x6:
      t1Latch_ = uint16_t((t1Latch_ & 0xFF00) | value);
      break;
    case 0x5:
      WriteT1High(value);
      break;
    case 0x7:
      t1Latch_ = uint16_t((t1Latch_ & 0x00FF) | (value << 8));
      break;
    case 0x8:
      t2LatchLow_ = value;
      break;
    case 0x9:
      WriteT2High(value);
      break;
    case 0xA:
      sr_ = value;
      break;
    case 0xB:
      acr_ = value;
      ScheduleNextEvent();
      break;
    case 0xC:
      pcr_ = value;
      break;
    case 0xD:
      ClearFlags(value & 0x7F);
      break;
    case 0xE:
      if (value & 0x80) {
        ier_ |= value & 0x7F;
      } else {
        ier_ &= uint8_t(~(value & 0x7F));
      }
      UpdateInterrupt(bbcCycles);  // enabling a set flag raises the line in this bus cycle
      ScheduleNextEvent();
      break;
    case 0xF:
      WriteOra(value);
      break;
  }
}

uint8_t bbcVia::ReadIrb() {
  ClearFlags(cb1Flag);
  RefreshPortBInput();
  const uint8_t input = (acr_ & 0x02) ? irbLatch_ : pb_;
  return uint8_t((orb_ & ddrb_) | (input & ~ddrb_));
}

// Port A reads give the pins, output bits included.
uint8_t bbcVia::ReadIra() {
  RefreshPortAInput();
  return (acr_ & 0x01) ? iraLatch_ : pa_;
}

uint8_t bbcVia::Read(uint16_t address) {
  Update();
  switch (address & 0x0F) {
    case 0x0:
      return ReadIrb();
    case 0x1:
      ClearFlags(ca1Flag);
      return ReadIra();
    case 0x2:
      return ddrb_;
    case 0x3:
      return ddra_;
    case 0x4:
      ClearFlags(t1Flag);
      return uint8_t(T1Value());
    case 0x5:
      return uint8_t(T1Value() >> 8);
    case 0x6:
      return uint8_t(t1Latch_);
    case 0x7:
      return uint8_t(t1Latch_ >> 8);
    case 0x8:
      ClearFlags(t2Flag);
      return uint8_t(T2Value());
    case 0x9:
      return uint8_t(T2Value() >> 8);
    case 0xA:
      return sr_;
    case 0xB:
      return acr_;
    case 0xC:
      return pcr_;
    case 0xD:
      return ifr_;
    case 0xE:
      return ier_ | 0x80;
    default:  // 0xF: no handshake, no flag cleared
      return ReadIra();
  }
}

void bbcVia::SetCA1(int level, int32_t at) {
  const bool risingActive = (pcr_ & 0x01) != 0;
  if ((level != 0) == risingActive) {
    RefreshPortAInput();
    iraLatch_ = pa_;
    ifr_ |= ca1Flag;
  }
  UpdateInterrupt(at);
}

void bbcVia::SetCB1(int level, int32_t at) {
  const bool risingActive = (pcr_ & 0x10) != 0;
  if ((level != 0) == risingActive) {
    RefreshPortBInput();
    irbLatch_ = pb_;
    ifr_ |= cb1Flag;
  }
  UpdateInterrupt(at);
}

void bbcVia::SetCA2(int level, int32_t at) {
  if (pcr_ & 0x08) return;  // CA2 is an output
  const bool risingActive = (pcr_ & 0x04) != 0;
  if ((level != 0) == risingActive) ifr_ |= ca2Flag;
  UpdateInterrupt(at);
}

// A caller that sees the edge as it happens.
void bbcVia::SetCA1(int level) { SetCA1(level, bbcCycles); }
void bbcVia::SetCB1(int level) { SetCB1(level, bbcCycles); }
void bbcVia::SetCA2(int level) { SetCA2(level, bbcCycles); }

void bbcVia::Reset() {
  ddra_ = ddrb_ = 0;
  t1Fired_ = t2Fired_ = false;
  acr_ = pcr_ = ifr_ = ier_ = 0;
  t2LatchLow_ = 0;
  ora_ = iraLatch_ = orb_ = irbLatch_ = pa_ = pb_ = sr_ = 0xFF;
  t1Latch_ = 0xCAFA;
  t1_ = t2_ = 0xFFFF;
  lastUpdate_ = bbcCycles;
  lineSince_ = bbcCycles;  // only read while the line is active, which it is not now
}
