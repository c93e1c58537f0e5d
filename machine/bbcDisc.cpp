// Disc images in the four drive slots.
#include "machine/bbcDisc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "machine/bbcMachineState.h"
#include "machine/bbcStateStream.h"

namespace {

using Image = bbcDiscImage;

// The slots are media in the machine object.
Image (&images)[bbcDisc::slotCount] = bbcTheMachine.media.discs;

bool ValidSlot(int slot) { return slot >= 0 && slot < bbcDisc::slotCount; }
int OtherSide(int slot) { return slot ^ 2; }
size_t TrackBytes(int sectors) { return size_t(sectors) * bbcDisc::sectorSize; }

// Checks a file image before anything is built from it.
bool Acceptable(int slot, int sectors, std::span<const uint8_t> bytes) {
  if (bytes.size() % bbcDisc::sectorSize != 0) {
    std::fputs("image is not multiple of 256 bytes in length\n", stderr);
    return false;
  }
  return ValidSlot(slot) && sectors >= 1 && sectors <= 255;
}

// Builds one side from the file: track t starts at offset + t * stride. The
// parts of the image that the file does not reach stay zero.
Image BuildSide(int sectors, bool doubleDensity, std::span<const uint8_t> bytes, size_t offset, size_t stride) {
  Image image;
  image.loaded = true;
  image.doubleDensity = doubleDensity;
  image.sectors = sectors;
  const size_t trackBytes = TrackBytes(sectors);
  image.data.assign(trackBytes * bbcDisc::trackCount, 0);
  for (int t = 0; t < bbcDisc::trackCount; ++t) {
    const size_t from = offset + size_t(t) * stride;
    if (from >= bytes.size()) break;
    const size_t count = std::min(trackBytes, bytes.size() - from);
    std::memcpy(image.data.data() + size_t(t) * trackBytes, bytes.data() + from, count);
  }
  return image;
}

// The image a controller access reaches, or null when the slot is empty, the
// density differs or the address lies outside the image.
Image* Locate(int drive, int side, int track, int sector, int offset, int density) {
  const int slot = bbcDisc::SlotOf(drive, side);
  if (!ValidSlot(slot)) return nullptr;
  Image& image = images[slot];
  if (!image.loaded) return nullptr;
  if (density != bbcDensityAny && image.doubleDensity != (density == bbcDensityDouble)) return nullptr;
  if (track < 0 || track >= bbcDisc::trackCount || sector < 0 || sector >= image.sectors || offset < 0 ||
      offset >= bbcDisc::sectorSize)
    return nullptr;
  return &image;
}

size_t ByteIndex(const Image& image, int track, int sector, int offset) {
  return (size_t(track) * image.sectors + sector) * bbcDisc::sectorSize + offset;
}

}  // namespace

bool bbcDisc::LoadSingle(int slot, int sectors, bool doubleDensity, std::span<const uint8_t> bytes) {
  if (!Acceptable(slot, sectors, bytes)) return false;
  Unload(slot);
  images[slot] = BuildSide(sectors, doubleDensity, bytes, 0, TrackBytes(sectors));
  return true;
}

bool bbcDisc::LoadDouble(int slot, int sectors, bool doubleDensity, std::span<const uint8_t> bytes) {
  if (!Acceptable(slot, sectors, bytes)) return false;
  const size_t trackBytes = TrackBytes(sectors);
  Unload(slot);
  Unload(OtherSide(slot));
  images[slot] = BuildSide(sectors, doubleDensity, bytes, 0, 2 * trackBytes);
  images[OtherSide(slot)] = BuildSide(sectors, doubleDensity, bytes, trackBytes, 2 * trackBytes);
  images[OtherSide(slot)].secondSide = true;
  return true;
}

void bbcDisc::Unload(int slot) {
  if (!ValidSlot(slot)) return;
  if (HasSecondSide(slot)) images[OtherSide(slot)] = Image();
  images[slot] = Image();
}

int bbcDisc::GetStatus(int slot) {
  if (!ValidSlot(slot) || !images[slot].loaded) return 0;
  if (images[slot].secondSide) return 3;
  return images[slot].changed ? 2 : 1;
}

void bbcDisc::SetChanged(int slot, bool changed) {
  if (!ValidSlot(slot) || !images[slot].loaded) return;
  Image& owner = images[slot].secondSide ? images[OtherSide(slot)] : images[slot];
  owner.changed = changed;
}

void bbcDisc::SetLabel(int slot, const std::string& label) {
  if (ValidSlot(slot) && images[slot].loaded) images[slot].label = label;
}

std::string bbcDisc::Label(int slot) { return ValidSlot(slot) ? images[slot].label : std::string(); }

void bbcDisc::SetWriteProtected(int slot, bool on) {
  if (!ValidSlot(slot) || !images[slot].loaded) return;
  images[slot].writeProtected = on;
  if (HasSecondSide(slot)) images[OtherSide(slot)].writeProtected = on;
}

bool bbcDisc::IsWriteProtected(int drive, int side) {
  const int slot = SlotOf(drive, side);
  return ValidSlot(slot) && images[slot].loaded && images[slot].writeProtected;
}

bool bbcDisc::HasSecondSide(int slot) {
  return ValidSlot(slot) && images[slot].loaded && images[OtherSide(slot)].loaded &&
         images[OtherSide(slot)].secondSide;
}

int bbcDisc::SectorsPerTrack(int slot) { return ValidSlot(slot) && images[slot].loaded ? images[slot].sectors : 0; }

bool bbcDisc::IsDoubleDensity(int slot) { return ValidSlot(slot) && images[slot].loaded && images[slot].doubleDensity; }

bool bbcDisc::ReadByte(int drive, int side, int track, int sector, int offset, int density, uint8_t& out) {
  const Image* image = Locate(drive, side, track, sector, offset, density);
  if (!image) return false;
  out = image->data[ByteIndex(*image, track, sector, offset)];
  return true;
}

bool bbcDisc::WriteByte(int drive, int side, int track, int sector, int offset, int density, uint8_t value) {
  Image* image = Locate(drive, side, track, sector, offset, density);
  if (!image || image->writeProtected) return false;
  image->data[ByteIndex(*image, track, sector, offset)] = value;
  SetChanged(SlotOf(drive, side), true);
  return true;
}

bool bbcDisc::SectorExists(int drive, int side, int track, int sector, int density) {
  return Locate(drive, side, track, sector, 0, density) != nullptr;
}

bool bbcDisc::SaveSingle(int slot, std::vector<uint8_t>& bytes) {
  if (!ValidSlot(slot) || !images[slot].loaded) return false;
  bytes = images[slot].data;
  return true;
}

bool bbcDisc::SaveDouble(int slot, std::vector<uint8_t>& bytes) {
  if (!ValidSlot(slot) || !images[slot].loaded) return false;
  const Image& first = images[slot];
  const Image& second = images[OtherSide(slot)];
  if (!second.loaded || second.sectors != first.sectors) return false;
  const size_t trackBytes = TrackBytes(first.sectors);
  std::vector<uint8_t> out(2 * trackBytes * trackCount);
  for (int t = 0; t < trackCount; ++t) {
    std::memcpy(out.data() + 2 * t * trackBytes, first.data.data() + t * trackBytes, trackBytes);
    std::memcpy(out.data() + (2 * t + 1) * trackBytes, second.data.data() + t * trackBytes, trackBytes);
  }
  bytes = std::move(out);
  return true;
}

void bbcDisc::SaveState(bbcStateWriter& w) {
  for (const Image& image : images) {
    w.Bool(image.loaded);
    w.Bool(image.secondSide);
    w.Bool(image.doubleDensity);
    w.Bool(image.changed);
    w.Bool(image.writeProtected);
    w.U16(uint16_t(image.sectors));
    w.String(image.label);
    w.Block(image.data);
  }
}

bool bbcDisc::LoadState(bbcStateReader& r) {
  Image staged[slotCount];
  for (Image& image : staged) {
    image.loaded = r.Bool();
    image.secondSide = r.Bool();
    image.doubleDensity = r.Bool();
    image.changed = r.Bool();
    image.writeProtected = r.Bool();
    image.sectors = r.U16();
    if (!r.String(image.label, 4096)) return false;
    if (!r.Block(image.data, TrackBytes(255) * trackCount)) return false;
    const bool sized = image.loaded ? image.sectors >= 1 && image.sectors <= 255 &&
                                          image.data.size() == TrackBytes(image.sectors) * trackCount
                                    : image.sectors == 0 && image.data.empty();
    if (!sized) return false;
  }
  if (!r.Ok()) return false;
  for (int slot = 0; slot < slotCount; ++slot) images[slot] = std::move(staged[slot]);
  return true;
}
