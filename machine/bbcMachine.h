// The machine as a whole: device creation, model setup, ROM loading, the
// device sync of the emulation loop and the hard reset.
#pragma once

#include <cstddef>
#include <cstdint>

class bbcCpu;

struct bbcMachine {
  // Program start: RAM cleared; sound chip, keyboard and video initialised.
  static void Create();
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
