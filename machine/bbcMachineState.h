// The whole emulated machine's state in one object with one instance: the
// CPU core, memory and paging, and every device, each in a named section.
// A fresh machine is one step (bbcMachine::Create rebuilds this object in
// place) and a snapshot walks its sections.
//
// The units reach their sections through names declared in their own
// headers (bbcCycles, bbcRam, ...): constant references bound to members of
// this instance, so every access compiles to a direct access of static
// storage, as a plain global would.
//
// Pointers held here (page tables, the screen base) point into this object
// and are rebuilt from the paging registers; nothing saves them.
//
// Left out: configuration and what is derived from it (the I/O handler
// tables; the installed disc interface, which machine setup chooses from the
// configuration and the I/O handlers are built from).
#pragma once

#include "machine/bbcAdcState.h"
#include "machine/bbcCoreState.h"
#include "machine/bbcFdcState.h"
#include "machine/bbcKeyboardState.h"
#include "machine/bbcMediaState.h"
#include "machine/bbcMemoryState.h"
#include "machine/bbcSerialUlaState.h"
#include "machine/bbcSoundState.h"
#include "machine/bbcViaState.h"
#include "machine/bbcVideoState.h"

struct bbcMachineState {
  bbcCoreState core;
  bbcMemoryState memory;
  // The two VIAs themselves: registers, timers, lines, and for the system
  // VIA the addressable latch and the fire buttons on PB4-PB5.
  bbcSysVia sysVia;
  bbcVia usrVia{bbcIrqUsrVia, "UsrVIA"};
  // Key states, the scan and the autoboot SHIFT (the typing queue that
  // presses keys for the host stays outside, in bbcTypist).
  bbcKeyboardState keyboard;
  // The chip, its write queue and the channel enables; the tables computed
  // from the sample rate and the VGM recorder's record stay in bbcSound and
  // bbcVgm.
  bbcSoundState sound;
  // The converter's inputs, registers and conversion in progress.
  bbcAdcState adc;
  // The WD1770, the interface's drive-control latch and the Challenger's
  // RAM page register.
  bbcFdcState fdc;
  // The serial ULA, the 6850 ACIA and the cassette motor and head timing.
  bbcSerialUlaState serial;
  // What is in the drives and the deck: disc images with their changed
  // flags, the tape, the Challenger's RAM disc. bbcMachine::Create keeps it.
  bbcMediaState media;
  // The 6845 and ULA registers, the write log, the renderer's counters, the
  // teletext line state and the frame buffer; the pixel tables stay in the
  // renderer, built once or derived from the registers.
  bbcVideoState video;
};

inline bbcMachineState bbcTheMachine;
