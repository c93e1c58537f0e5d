// The uPD7002 analogue-to-digital converter at &FEC0-&FEDF: four input
// channels (the two joysticks' axes), 8- and 10-bit conversions, end of
// conversion on the system VIA's CB1.
//
// Registers (address & 3): 0 write starts a conversion (bits 0-1 channel,
// bit 2 a flag that only reads back, bit 3 set for 10 bits instead of 8);
// 0 read is the status: bits 0-3 as written, bits 4 and 5 the result's two
// top bits, bit 6 clear while a conversion runs (BUSY is active low) and bit
// 7 set until it ends (the inverted EOC line). 1 reads the result's high
// byte, 2 its low byte (the bits below the top eight in its upper nibble); 3
// reads 0.
//
// A conversion takes 4 ms for 8 bits and 10 ms for 10 bits, as the
// datasheet's conversion times at the machine's 1 MHz clock give; the
// result is the channel's input at the start. The EOC line drives CB1: high
// from the start, falling at the end, the edge the OS enables. Inputs are
// 16-bit levels, 0 for 0 V up to &FFFF for the reference voltage (a
// joystick's left or up end); the result holds their top 12 bits, of which
// 8 or 10 are converted.
//
// Knowingly different from the chip: conversions are exact (no noise, no
// sample-and-hold droop), and reading the result does not clear EOC.
#pragma once

#include <cstdint>

#include "machine/bbcAdcState.h"

class bbcStateWriter;
class bbcStateReader;

namespace bbcAdc {

constexpr int kChannels = bbcAdcState::kChannels;
constexpr int32_t k8BitCycles = 8000;    // 4 ms at 2 MHz
constexpr int32_t k10BitCycles = 20000;  // 10 ms

// Power-on state: no conversion running, EOC low, results 0. The inputs
// stay (they belong to the host's joystick).
void Reset();
uint8_t Read(uint16_t address);
void Write(uint16_t address, uint8_t value);
// Ends a conversion whose time has come (EOC to CB1) and pulls the run
// target back to the end of one still running.
void Update();

// The input level of channel 0-3.
void SetInput(int channel, uint16_t level);
uint16_t Input(int channel);

// The snapshot section "ADC ": the control bits, the result, whether a
// conversion runs and its end. The inputs are the host's and stay as they are.
void SaveState(bbcStateWriter& w);
bool LoadState(bbcStateReader& r);

// The I/O handlers for &FEC0-&FEDF (bbcIo registers them).
void RegisterHandlers();

}  // namespace bbcAdc
