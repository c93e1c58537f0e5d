// The machine as a whole: device creation, model setup, ROM loading, the
// device sync of the emulation loop and the hard reset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bbcMachineConfig.h"

class bbcCpu;

struct bbcMachine {
  // A fresh machine, as at power-on and before any setup: RAM cleared; cycle
  // count, run target, interrupt word, registers and frame flag zero; sound
  // chip (every channel enabled on both sides, nothing queued or recorded),
  // keyboard (no key down, no autoboot), video (an empty frame buffer at
  // pixel base 0, nothing logged, drawing on), VIAs, the converter (sticks
  // centred) and disc controller at their power-on state; no model and no
  // disc interface. The machine object is rebuilt whole but for its media
  // section: the discs stay in the drives with their changed flags, the tape
  // in the deck where its head was, and the Challenger's RAM disc (its own
  // supply) keeps its contents.
  static void Create();
  // Builds the machine from a configuration and hard-resets it: ROM images
  // into their banks with the RAM flags, model setup, disc interface, frame
  // buffer size, sample rate and keyboard links. The desktop's apply, the
  // runner and the tests' fixtures all come through here.
  static void Setup(const bbcMachineConfig& config);
  // The BREAK key: the CPU's reset sequence only; memory and devices keep
  // their state.
  static void Break();
  static bbcModel Model();
  static bbcCpu* CpuFor(bbcModel model);
  // Makes a model current, builds its page tables, selects bank 0 and
  // hard-resets the machine.
  static void SetModel(bbcCpu* model);
  // Fills a sideways bank (0-15) with the image, as a freshly made bank.
  static void LoadRom(int bank, const uint8_t* bytes, size_t length);
  // Brings the devices up to the current cycle count.
  static void Sync();
  static void HardReset();

  static inline bbcCpu* currentModel = nullptr;
};
