// The memory section of the machine state: RAM, the ROM banks, the page
// tables the CPU reaches them through, and the paging registers. The page
// tables are derived data, rebuilt from the paging registers; a snapshot
// never holds them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bbcModel.h"

// One 16 KB bank: the OS ROM or a sideways ROM/RAM slot.
struct bbcRomBank {
  uint8_t* readPages[64];   // readPages[i] = data + 256 * i
  uint8_t* writePages[64];  // the read pages for RAM, the scratch page for ROM
  bool ram = false;         // writable sideways RAM
  uint8_t data[16384];      // contents as seen at &8000-&BFFF (OS ROM: &C000-&FFFF)

  bbcRomBank();
  void BuildPages();
  // Clears the bank, copies the image and repeats images of 4 KB or 8 KB;
  // bytes beyond the bank's 16 KB are not copied.
  void Load(const uint8_t* bytes, size_t length);
  // The pattern of a bank that was never loaded: each byte holds the high
  // byte of its own address at &8000.
  void FillNewPattern();
};

struct bbcMemoryState {
  // Scratch pages: ROM writes land in the first; write entries for pages &FC
  // and &FD point at the second (I/O pages never reach them).
  uint8_t romScratchPage[256];
  uint8_t ioScratchPage[256];

  uint8_t ram[128 * 1024];  // main RAM, then the B+ shadow and paged RAM
  bbcRomBank osRom;
  bbcRomBank romBanks[16];

  // Page tables. Instruction fetches, zero page and the stack always use the
  // plain tables; model B+ data accesses go through the table that the
  // selector names for the page of the PC.
  uint8_t* readPages[256];
  uint8_t* writePages[256];
  uint8_t* shadowReadPages[256];
  uint8_t* shadowWritePages[256];
  uint8_t** readSelector[256];
  uint8_t** writeSelector[256];

  // Paging registers.
  uint8_t selectedBank = 0;
  bool pagedRamBit = false;
  bool shadowBit = false;
  // Base of the 32 KB the video reads the screen from.
  const uint8_t* screenMemory = ram;

  // The model whose paging registers sit at &FE30-&FE3F: set by model setup
  // (bbcSetPagingModel), none before it.
  bool pagingInstalled = false;
  bbcModel pagingModel = bbcModel::B;
};
