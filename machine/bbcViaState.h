// The 6522 versatile interface adapter: registers, the two timers, the
// interrupt flag and enable registers and the CA1/CA2 inputs, driving one IRQ
// bit of the interrupt word.
//
// The core is lazy. It does nothing while the CPU runs; every register access
// and every device sync first brings the timers up to the cycle count, and the
// VIA then pulls the run target back to its next timer event, but only for a
// timer that can interrupt the CPU (enabled in IER), whether or not I is set.
//
// Timers are held in CPU cycles, two per VIA clock. The IRQ line, and IFR bit
// 7 with it, is active exactly while a flag is set whose IER bit is set (the
// 6522 data sheet's IFR description); it is reported to the CPU with the
// cycle at which it rose: a timer's run-out, found late, or the bus cycle of
// the register access that set or enabled a flag.
//
// Known differences from the real part: the shift register only stores its
// value; CA2/CB2 have no handshake or pulse output modes; T2 does not count
// PB6 pulses (it stands still while ACR bit 5 is set); CB2 has no input.
// Those register bits are stored and read back. A line that rises
// and falls again between two device syncs is not seen by the CPU.
//
// The machine's two VIAs are instances of these classes, members of the
// machine object (machine/bbcMachineState.h): the system VIA a bbcSysVia,
// which connects the four port operations to the keyboard, the addressable
// latch and the sound chip; the user VIA with nothing attached to its ports.
// Types only: machine/bbcVia.h and machine/bbcSysVia.h name the two chips.
#pragma once

#include <cstdint>

#include "machine/bbcCoreState.h"

class bbcStateReader;
class bbcStateWriter;

class bbcVia {
 public:
  constexpr bbcVia(uint32_t irqBit, const char* name) : irqBit_(irqBit), name_(name) {}
  virtual ~bbcVia() = default;
  bbcVia(const bbcVia&) = delete;
  bbcVia& operator=(const bbcVia&) = delete;
  // Every register, timer and line, field by field (the tests' fresh-machine check).
  bool operator==(const bbcVia&) const = default;

  // Register access from the I/O bus; the register is address & &0F.
  uint8_t Read(uint16_t address);
  void Write(uint16_t address, uint8_t value);
  // Advances the timers to the cycle count, raises their interrupts and
  // schedules the next timer event.
  void Update();
  // Power-on register state; the interrupt word and the ports are left alone.
  void Reset();
  // Input changes on the control lines. Callers report changes only, so each
  // call with the active level counts as an edge; `at` is the cycle of the
  // edge, for a caller that finds it late; without it, the current cycle.
  void SetCA1(int level, int32_t at);
  void SetCA1(int level);
  void SetCA2(int level, int32_t at);
  void SetCA2(int level);
  // CB1 as an input (the system VIA's is the converter's end of conversion).
  void SetCB1(int level, int32_t at);
  void SetCB1(int level);

  // The snapshot section (machine/bbcViaState.cpp).
  void SaveState(bbcStateWriter& w) const;
  bool LoadState(bbcStateReader& r);
  // The cycle the IRQ line rose at, in the interrupt timing section.
  void SaveLineState(bbcStateWriter& w) const;
  bool LoadLineState(bbcStateReader& r);

  const char* Name() const { return name_; }
  uint8_t PortA() const { return pa_; }
  uint8_t PortB() const { return pb_; }

 protected:
  // Port operations. The user VIA has nothing attached, so they do nothing here.
  virtual void PortAOutputChanged() {}
  virtual void PortBOutputChanged() {}
  virtual void RefreshPortAInput() {}
  virtual void RefreshPortBInput() {}

  uint8_t pa_ = 0xFF;  // levels of PA0-PA7
  uint8_t pb_ = 0xFF;  // levels of PB0-PB7

 private:
  // IFR and IER bits.
  static constexpr uint8_t ca2Flag = 0x01, ca1Flag = 0x02, cb2Flag = 0x08, cb1Flag = 0x10;
  static constexpr uint8_t t2Flag = 0x20, t1Flag = 0x40, anyFlag = 0x80;

  void WriteOrb(uint8_t value);
  void WriteOra(uint8_t value);
  void WriteT1High(uint8_t value);
  void WriteT2High(uint8_t value);
  uint8_t ReadIrb();
  uint8_t ReadIra();
  uint16_t T1Value() const;
  uint16_t T2Value() const;
  void SetFlags(uint8_t bits, int32_t since);
  void ClearFlags(uint8_t bits);
  void UpdateInterrupt(int32_t since);
  void ScheduleNextEvent();

  uint32_t irqBit_;
  uint8_t orb_ = 0xFF;
  uint8_t irbLatch_ = 0xFF;  // port B as the active CB1 edge found it
  uint8_t ora_ = 0xFF;
  uint8_t iraLatch_ = 0xFF;  // port A as the active CA1 edge found it
  uint8_t ddra_ = 0, ddrb_ = 0;
  bool t1Fired_ = false;  // one-shot T1 has interrupted since T1C-H was written
  bool t2Fired_ = false;  // T2 has interrupted since T2C-H was written
  int32_t t1_ = 0xFFFF;   // CPU cycles
  int32_t t2_ = 0xFFFF;
  uint16_t t1Latch_ = 0xCAFA;
  uint8_t t2LatchLow_ = 0;
  uint8_t sr_ = 0xFF;
  uint8_t acr_ = 0, pcr_ = 0, ier_ = 0, ifr_ = 0;
  int32_t lastUpdate_ = 0;
  int32_t lineSince_ = 0;  // the IRQ line has been active since this cycle (while IFR bit 7 is set)
  const char* name_;
};

// The system VIA: the VIA core: the VIA core with the BBC's keyboard, sound
// chip and addressable latch on its ports.
//
// Port A is the slow data bus shared by the keyboard (key number out, key
// state back on PA7) and the sound chip. PB0-PB2 address one bit of the
// eight-bit addressable latch and PB3 is the value written to it; the latch
// outputs enable sound chip writes and the keyboard, set the screen size for
// hardware scrolling and light the CAPS LOCK and SHIFT LOCK LEDs. CA1 is
// vertical sync from the video, CA2 the keyboard interrupt, CB1 the
// analogue converter's end of conversion, CB2 the light-pen strobe (LPSTB)
// of the 6845. PB4 and PB5 are the joysticks' fire buttons (low while
// pressed); PB6-PB7 (speech) read as 1: nothing is fitted to them.
class bbcSysVia final : public bbcVia {
 public:
  constexpr bbcSysVia() : bbcVia(bbcIrqSysVia, "SysVIA") {}
  bool operator==(const bbcSysVia&) const = default;

  // Register writes; a PCR write that drives CB2 also drives the 6845's
  // light-pen strobe, which the board wires to it.
  void Write(uint16_t address, uint8_t value);

  // Called by the input poll once the key states are set: raises CA2 while a
  // key interrupt is due.
  void PollKeyboard();

  // Latch outputs, bit n = latch bit n. Only writes set them: a hard reset
  // leaves them as they were.
  uint8_t Latch() const { return latch_; }
  bool CapsLockLed() const { return capsLockLed_; }
  bool ShiftLockLed() const { return shiftLockLed_; }
  // The amount the video subtracts from screen addresses that reach &8000,
  // from latch bits 4 and 5.
  uint16_t ScreenWrapSize() const;

  // The two fire buttons, as the host's joystick input holds them.
  void SetFireButtons(bool first, bool second) { fireBits_ = uint8_t((first ? 0 : 0x10) | (second ? 0 : 0x20)); }

  // The latch's part of the snapshot section (machine/bbcViaState.cpp).
  void SaveLatchState(bbcStateWriter& w) const;
  bool LoadLatchState(bbcStateReader& r);

 protected:
  void PortAOutputChanged() override;
  void PortBOutputChanged() override;
  void RefreshPortAInput() override;
  void RefreshPortBInput() override;

 private:
  uint8_t latch_ = 0;
  bool capsLockLed_ = false;
  bool shiftLockLed_ = false;
  uint8_t fireBits_ = 0x30;  // PB4 and PB5 levels
};
