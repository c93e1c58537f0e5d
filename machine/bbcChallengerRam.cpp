// The Opus Challenger RAM disc.
#include "machine/bbcChallengerRam.h"

#include <utility>
#include <vector>

#include "machine/bbcMachineState.h"
#include "machine/bbcStateStream.h"

namespace {

// The RAM is media, kept by a power cycle; the page register is the interface's.
std::vector<uint8_t>& ram = bbcTheMachine.media.challengerRam;
uint16_t& page = bbcTheMachine.fdc.challengerPage;

void Initialise(size_t size) {
  ram.resize(size, 0);
  page = 0;
}

uint8_t ReadPageHigh(uint16_t) { return uint8_t(page >> 8); }
uint8_t ReadPageLow(uint16_t) { return uint8_t(page); }
void WritePageHigh(uint16_t, uint8_t value) { page = uint16_t((page & 0x00FF) | (value << 8)); }
void WritePageLow(uint16_t, uint8_t value) { page = uint16_t((page & 0xFF00) | value); }

size_t ByteIndex(uint16_t address) { return size_t(page) * 256 + (address & 0xFF); }

uint8_t ReadRam(uint16_t address) {
  const size_t i = ByteIndex(address);
  return i < ram.size() ? ram[i] : 0xFF;
}

void WriteRam(uint16_t address, uint8_t value) {
  const size_t i = ByteIndex(address);
  if (i < ram.size()) ram[i] = value;
}

const bbcIoRange handlers[] = {
    {0xFCFE, 1, ReadPageHigh, WritePageHigh},
    {0xFCFF, 1, ReadPageLow, WritePageLow},
    {0xFD00, 256, ReadRam, WriteRam},
    {0, 0, nullptr, nullptr},
};

}  // namespace

void bbcChallengerRam::Initialise256K() { Initialise(256 * 1024); }
void bbcChallengerRam::Initialise512K() { Initialise(512 * 1024); }
const bbcIoRange* bbcChallengerRam::Handlers() { return handlers; }
size_t bbcChallengerRam::Size() { return ram.size(); }
uint16_t bbcChallengerRam::Page() { return page; }

void bbcChallengerRam::SaveState(bbcStateWriter& w) {
  w.U16(page);
  w.Block(ram);
}

bool bbcChallengerRam::LoadState(bbcStateReader& r) {
  const uint16_t savedPage = r.U16();
  std::vector<uint8_t> bytes;
  if (!r.Block(bytes, 512 * 1024) || (bytes.size() != 0 && bytes.size() != 256 * 1024 && bytes.size() != 512 * 1024))
    return false;
  page = savedPage;
  ram = std::move(bytes);
  return true;
}
