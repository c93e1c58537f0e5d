// The tape in the deck: its cells, the head position and recording.
#include "machine/bbcTape.h"

#include <utility>

#include "machine/bbcMachineState.h"
#include "machine/bbcSerialUla.h"
#include "machine/bbcStateStream.h"

namespace {

// The tape is media in the machine object.
std::vector<uint8_t>& cells = bbcTheMachine.media.tape.cells;
size_t& position = bbcTheMachine.media.tape.position;
bool& loaded = bbcTheMachine.media.tape.loaded;
bool& modified = bbcTheMachine.media.tape.modified;

}  // namespace

void bbcTape::Insert(std::vector<uint8_t> newCells) {
  // Whatever the motor did up to now happened on the old tape.
  bbcSerialUla::Sync();
  cells = std::move(newCells);
  for (uint8_t& cell : cells)
    if (cell > bbcToneSilence) cell = bbcToneSilence;
  position = 0;
  loaded = true;
  modified = false;
  bbcSerialUla::TapeChanged();
}

void bbcTape::InsertBlank() { Insert({}); }

void bbcTape::Eject() {
  bbcSerialUla::Sync();
  cells.clear();
  cells.shrink_to_fit();
  position = 0;
  loaded = false;
  modified = false;
  bbcSerialUla::TapeChanged();
}

void bbcTape::Rewind() {
  bbcSerialUla::Sync();
  position = 0;
  bbcSerialUla::TapeChanged();
}

bool bbcTape::Loaded() { return loaded; }
const std::vector<uint8_t>& bbcTape::Cells() { return cells; }
size_t bbcTape::Position() { return position; }
size_t bbcTape::Length() { return cells.size(); }
bool bbcTape::Modified() { return modified; }
void bbcTape::MarkSaved() { modified = false; }

uint8_t bbcTape::ToneAtHead() { return position < cells.size() ? cells[position] : uint8_t(bbcToneSilence); }

void bbcTape::MoveOn() {
  if (position < cells.size()) ++position;
}

void bbcTape::StartRecording() {
  if (!loaded) {
    cells.clear();
    position = 0;
    loaded = true;
  }
  cells.resize(position);
  modified = true;
}

void bbcTape::Record(uint8_t tone) {
  cells.push_back(tone);
  position = cells.size();
}

void bbcTape::SaveState(bbcStateWriter& w) {
  w.Bool(loaded);
  w.Bool(modified);
  w.U64(position);
  w.Block(cells);
}

bool bbcTape::LoadState(bbcStateReader& r) {
  const bool isLoaded = r.Bool();
  const bool isModified = r.Bool();
  const uint64_t at = r.U64();
  std::vector<uint8_t> newCells;
  // Four hours of tape at most, as the image readers allow.
  if (!r.Block(newCells, size_t(4) * 3600 * kCellsPerSecond)) return false;
  for (uint8_t cell : newCells)
    if (cell > bbcToneSilence) r.Fail();
  if (at > newCells.size()) r.Fail();
  if (!r.Ok()) return false;
  cells = std::move(newCells);
  position = size_t(at);
  loaded = isLoaded;
  modified = isModified;
  return true;
}
