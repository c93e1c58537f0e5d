// The media section of the machine state: the discs in the drives, the tape
// in the deck and the Opus Challenger's RAM disc (a unit with its own
// supply). A power cycle leaves media as they are, so bbcMachine::Create
// carries this section across its rebuild of the machine object. Types only:
// the machine object holds one (machine/bbcMachineState.h) and the units
// name its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The disc image in one drive slot (machine/bbcDisc.h).
struct bbcDiscImage {
  bool loaded = false;
  bool secondSide = false;
  bool doubleDensity = false;
  bool changed = false;
  bool writeProtected = false;
  int sectors = 0;
  std::string label;          // where the owner got the image (a file's path), for snapshots
  std::vector<uint8_t> data;  // 80 tracks of `sectors` sectors, track after track

  bool operator==(const bbcDiscImage&) const = default;
};

// What a tape cell holds (machine/bbcTape.h).
enum bbcTapeTone : uint8_t { bbcToneLow = 0, bbcToneHigh = 1, bbcToneSilence = 2 };

// The tape in the deck (machine/bbcTape.h): its cells and the head on it.
struct bbcTapeState {
  std::vector<uint8_t> cells;
  size_t position = 0;
  bool loaded = false;
  bool modified = false;

  bool operator==(const bbcTapeState&) const = default;
};

struct bbcMediaState {
  bbcDiscImage discs[4];  // the drive slots, bbcDisc::slotCount
  bbcTapeState tape;
  std::vector<uint8_t> challengerRam;  // sized when a Challenger interface is installed

  bool operator==(const bbcMediaState&) const = default;
};
