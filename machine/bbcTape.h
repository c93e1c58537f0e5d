// The cassette in the machine's tape deck, held in memory by the core so that
// the machine's state includes it.
//
// A tape is a row of cells, each 1/1200 s long, holding the tone the tape
// carries there: one cycle of 1200 Hz (a 0 bit at 1200 baud), two cycles of
// 2400 Hz (a 1 bit, and the carrier tone), or silence. At 300 baud a bit
// takes four cells. Tape images (UEF, CSW) are turned into cells outside the
// core and the cells recorded by the machine are turned back into UEF there.
// Where this differs from a real tape: a tone that does not fill whole
// cells (security cycles, phase changes, a deck running a little fast or
// slow) is rounded to cells, so only what the serial ULA would decode as
// bits survives.
//
// The position is a cell number; the deck's motor is the serial ULA's relay
// (machine/bbcSerialUla.h), which plays the tape or records onto it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/bbcMediaState.h"

class bbcStateReader;
class bbcStateWriter;

struct bbcTape {
  static constexpr int kCellsPerSecond = 1200;

  // Puts a tape in the deck at its start (any tape there is taken out).
  // Cells of other values count as silence.
  static void Insert(std::vector<uint8_t> cells);
  // An empty tape to record onto.
  static void InsertBlank();
  static void Eject();
  static void Rewind();
  static bool Loaded();

  static const std::vector<uint8_t>& Cells();
  static size_t Position();  // in cells
  static size_t Length();    // in cells
  // Whether the machine recorded onto the tape since it was put in (or
  // since MarkSaved).
  static bool Modified();
  static void MarkSaved();

  // Snapshot section: the tape (its cells) and where the head is on it.
  static void SaveState(bbcStateWriter& w);
  static bool LoadState(bbcStateReader& r);

  // The deck's side, for the serial ULA: the tone under the head (silence
  // past the end), moving on by one cell, and recording, which cuts the tape
  // at the head (what lay beyond is overwritten) and adds a cell per call.
  static uint8_t ToneAtHead();
  static void MoveOn();
  static void StartRecording();
  static void Record(uint8_t tone);
};
