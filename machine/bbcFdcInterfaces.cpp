// The disc interfaces: where each puts the controller and its drive-control
// latch, the latch's bit layout for writes and reads, and the behaviour
// flags.
#include <cctype>

#include "machine/bbcChallengerRam.h"
#include "machine/bbcFdc.h"

namespace {

// Acorn: bit 0 selects drive 0, else bit 1 drive 1; bit 2 side; bit 3 set
// for single density; bit 4 is stored and read back.
void AcornLatchWrite(uint8_t v, bbcDriveState& s) {
  s.drive = (v & 0x01) ? 0 : (v & 0x02) ? 1 : 0;
  s.side = (v >> 2) & 1;
  s.doubleDensity = !(v & 0x08);
  s.spare = (v & 0x10) != 0;
}
uint8_t AcornLatchRead(const bbcDriveState& s) {
  return uint8_t((s.drive == 0 ? 0x01 : 0x02) | (s.side << 2) | (s.doubleDensity ? 0 : 0x08) | (s.spare ? 0x10 : 0));
}

// Opus: bit 0 drive, bit 1 side, bit 6 set for double density.
void OpusLatchWrite(uint8_t v, bbcDriveState& s) {
  s.drive = v & 1;
  s.side = (v >> 1) & 1;
  s.doubleDensity = (v & 0x40) != 0;
}
uint8_t OpusLatchRead(const bbcDriveState& s) {
  return uint8_t(s.drive | (s.side << 1) | (s.doubleDensity ? 0x40 : 0));
}

// Watford: bit 1 selects drive 1, bit 2 side, bit 3 set for single density;
// reads show drive 0 in bit 0 and drive 1 in bit 1.
void WatfordLatchWrite(uint8_t v, bbcDriveState& s) {
  s.drive = (v & 0x02) ? 1 : 0;
  s.side = (v >> 2) & 1;
  s.doubleDensity = !(v & 0x08);
}
uint8_t WatfordLatchRead(const bbcDriveState& s) {
  return uint8_t((s.drive == 0 ? 0x01 : 0x02) | (s.side << 2) | (s.doubleDensity ? 0 : 0x08));
}

// Challenger: bit 1 selects drive 0, else bit 2 drive 1; bit 0 side; bit 5
// set for single density. The latch cannot be read back.
void ChallengerLatchWrite(uint8_t v, bbcDriveState& s) {
  s.drive = (v & 0x02) ? 0 : (v & 0x04) ? 1 : 0;
  s.side = v & 1;
  s.doubleDensity = !(v & 0x20);
}
uint8_t ChallengerLatchRead(const bbcDriveState&) { return 0xFF; }

const bbcFdcInterface acorn = {"acorn1770", "Acorn 1770", 0xFE84, 0xFE80, AcornLatchWrite, AcornLatchRead,
                               nullptr, 0, nullptr};
const bbcFdcInterface opus = {"opus1770", "Opus 1770", 0xFE80, 0xFE84, OpusLatchWrite, OpusLatchRead,
                              nullptr, 0, nullptr};
const bbcFdcInterface watford = {"watford1770", "Watford 1770", 0xFE84, 0xFE80, WatfordLatchWrite,
                                 WatfordLatchRead, nullptr, bbcFdcTrack0BitAtTrack0, nullptr};
const bbcFdcInterface challenger256 = {"chal256", "Opus CHALLENGER 256K", 0xFCF8, 0xFCFC, ChallengerLatchWrite,
                                       ChallengerLatchRead, bbcChallengerRam::Initialise256K,
                                       bbcFdcNoNmiAfterSeek | bbcFdcTrack0BitAtTrack0,
                                       bbcChallengerRam::Handlers()};
const bbcFdcInterface challenger512 = {"chal512", "Opus CHALLENGER 512K", 0xFCF8, 0xFCFC, ChallengerLatchWrite,
                                       ChallengerLatchRead, bbcChallengerRam::Initialise512K,
                                       bbcFdcNoNmiAfterSeek | bbcFdcTrack0BitAtTrack0,
                                       bbcChallengerRam::Handlers()};

const bbcFdcInterface* const interfaces[] = {&acorn, &opus, &watford, &challenger256, &challenger512};

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

}  // namespace

const bbcFdcInterface* const* bbcFdc::Interfaces() { return interfaces; }
int bbcFdc::InterfaceCount() { return int(sizeof interfaces / sizeof interfaces[0]); }

const bbcFdcInterface* bbcFdc::FindInterface(const char* identifier) {
  if (!identifier) return nullptr;
  for (const bbcFdcInterface* i : interfaces) {
    if (SameIgnoringCase(i->identifier, identifier)) return i;
  }
  return nullptr;
}
