// Memory map and paging: 32 KB of main RAM, the B+ shadow and paged RAM, the
// OS ROM and sixteen sideways banks, and the page tables through which the
// CPU reaches them. Paging a bank in or out only copies page pointers; no
// byte of ROM or RAM is ever moved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/bbcMachineState.h"
#include "machine/bbcMemoryState.h"
#include "machine/bbcModel.h"

// The names by which the CPU and the devices reach the memory section of the
// machine object (machine/bbcMemoryState.h).
inline uint8_t (&bbcRam)[128 * 1024] = bbcTheMachine.memory.ram;
inline uint8_t* const bbcMainRam = bbcRam;                 // &0000-&7FFF
inline uint8_t* const bbcShadowRam = bbcRam + 0x8000;      // 32 KB block, pages &30-&7F used
inline uint8_t* const bbcPagedRam = bbcRam + 0x10000;      // 12 KB at &8000-&AFFF (B+)

inline bbcRomBank& bbcOsRom = bbcTheMachine.memory.osRom;
inline bbcRomBank (&bbcRomBanks)[16] = bbcTheMachine.memory.romBanks;

inline uint8_t* (&bbcReadPages)[256] = bbcTheMachine.memory.readPages;
inline uint8_t* (&bbcWritePages)[256] = bbcTheMachine.memory.writePages;
inline uint8_t* (&bbcShadowReadPages)[256] = bbcTheMachine.memory.shadowReadPages;
inline uint8_t* (&bbcShadowWritePages)[256] = bbcTheMachine.memory.shadowWritePages;
inline uint8_t** (&bbcReadSelector)[256] = bbcTheMachine.memory.readSelector;
inline uint8_t** (&bbcWriteSelector)[256] = bbcTheMachine.memory.writeSelector;

inline uint8_t& bbcSelectedBank = bbcTheMachine.memory.selectedBank;
inline bool& bbcPagedRamBit = bbcTheMachine.memory.pagedRamBit;
inline bool& bbcShadowBit = bbcTheMachine.memory.shadowBit;
inline const uint8_t*& bbcScreenMemory = bbcTheMachine.memory.screenMemory;

inline uint8_t (&bbcRomScratchPage)[256] = bbcTheMachine.memory.romScratchPage;
inline uint8_t (&bbcIoScratchPage)[256] = bbcTheMachine.memory.ioScratchPage;

inline bool& bbcPagingInstalled = bbcTheMachine.memory.pagingInstalled;
inline bbcModel& bbcPagingModel = bbcTheMachine.memory.pagingModel;
void bbcSetPagingModel(bbcModel model);
void bbcClearPagingModel();
// Called by the I/O bus's rebuild: the current model's paging handlers.
void bbcRegisterPagingHandlers();
// A write to the current model's paging registers, as the CPU would make it.
void bbcWritePagingRegister(uint16_t address, uint8_t value);

// Paging register handlers at &FE30-&FE3F for each model.
uint8_t bbcPagingReadB(uint16_t address);
void bbcPagingWriteB(uint16_t address, uint8_t value);
uint8_t bbcPagingReadBPlus(uint16_t address);
void bbcPagingWriteBPlus(uint16_t address, uint8_t value);

// Fills the page tables for a model as model setup does (bank 0 not yet
// selected: the caller's paging write does that).
void bbcBuildPageTables();
// The bare CPU's memory of the tools and CPU tests: every entry of every
// table (plain, shadow, both selectors) points into one flat 64 KB block.
// Data accesses to pages &FC-&FE still reach the I/O bus.
void bbcMapFlatMemory(uint8_t* ram64k);
