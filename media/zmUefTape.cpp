// UEF tape images: chunks into cells, and cells back into chunks.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "media/zmInflate.h"
#include "media/zmTapeCells.h"
#include "media/zmTapeImage.h"

namespace {

constexpr char kMagic[] = "UEF File!";  // with its terminating zero: 10 bytes

uint32_t Le(std::span<const uint8_t> b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
  return v;
}

float LeFloat(std::span<const uint8_t> b, size_t at) { return std::bit_cast<float>(Le(b, at, 4)); }

std::string Hex4(uint32_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "&%04X", id & 0xFFFF);
  return text;
}

// "1200 Hz", "-3 Hz", "nan Hz", "1e+30 Hz": a float as the file has it.
std::string Hertz(float hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%g Hz", double(hz));
  return text;
}

bool IsInformationChunk(uint32_t id) { return id < 0x0100 || id == 0x0120 || id == 0x0130 || id == 0x0131; }

// Security cycles: one bit per cycle, most significant bit first; a 1 is a
// 2400 Hz cycle (half a carrier cell), a 0 a 1200 Hz cycle (a 0 cell).
void SecurityCycles(std::span<const uint8_t> data, zmTapeCells& out) {
  if (data.size() < 5) return;
  const uint32_t count = Le(data, 0, 3);
  int highHalves = 0;
  for (uint32_t i = 0; i < count && 5 + i / 8 < data.size() && !out.Full(); ++i) {
    const bool one = (data[5 + i / 8] >> (7 - i % 8)) & 1;
    if (one) {
      if (++highHalves == 2) {
        out.Tone(bbcToneHigh, 1);
        highHalves = 0;
      }
      continue;
    }
    if (highHalves) out.Tone(bbcToneHigh, 1);
    highHalves = 0;
    out.Tone(bbcToneLow, 1);
  }
  if (highHalves) out.Tone(bbcToneHigh, 1);
}

}  // namespace

bool zmDecodeUef(std::span<const uint8_t> file, zmTapeImage& out, std::string& error) {
  std::vector<uint8_t> inflated;
  std::span<const uint8_t> bytes = file;
  if (file.size() >= 2 && file[0] == 0x1F && file[1] == 0x8B) {
    std::string why;
    if (!zmInflate(file, kMaxUefInflatedBytes, inflated, why)) {
      error = "the gzip-compressed UEF cannot be read: " + why;
      return false;
    }
    bytes = inflated;
  }
  if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a UEF tape image";
    return false;
  }

  std::vector<uint8_t> cells;
  zmTapeCells tape(cells, kMaxTapeCells);
  std::map<uint32_t, int> skipped;
  size_t at = 12;
  while (at < bytes.size()) {
    if (bytes.size() - at < 6) {
      error = "the chunk header at byte " + std::to_string(at) + " is cut short";
      return false;
    }
    const uint32_t id = Le(bytes, at, 2);
    const uint32_t length = Le(bytes, at + 2, 4);
    if (length > bytes.size() - at - 6) {
      error = "chunk " + Hex4(id) + " at byte " + std::to_string(at) + " runs past the end of the file";
      return false;
    }
    const std::span<const uint8_t> data = bytes.subspan(at + 6, length);
    const size_t chunkAt = at;
    at += 6 + length;

    switch (id) {
      case 0x0100:
        for (size_t i = 0; i < data.size() && !tape.Full(); ++i) tape.Byte(data[i]);
        break;
      case 0x0102: {
        if (data.empty()) break;
        size_t bits = data.size() * 8 >= data[0] ? data.size() * 8 - data[0] : 0;
        bits = std::min(bits, (data.size() - 1) * 8);
        for (size_t i = 0; i < bits && !tape.Full(); ++i) tape.Bit((data[1 + i / 8] >> (i % 8)) & 1);
        break;
      }
      case 0x0104: {
        if (data.size() < 3) break;
        const int dataBits = std::clamp<int>(data[0], 1, 16);
        const char parity = char(data[1]);
        const int stopBits = std::abs(int(int8_t(data[2])));
        for (size_t i = 3; i < data.size() && !tape.Full(); ++i)
          tape.Character(data[i], std::min(dataBits, 8), parity, stopBits);
        break;
      }
      case 0x0110:
        if (data.size() >= 2) tape.Tone(bbcToneHigh, (Le(data, 0, 2) + 1) / 2);
        break;
      case 0x0111:
        if (data.size() >= 4) {
          tape.Tone(bbcToneHigh, (Le(data, 0, 2) + 1) / 2);
          tape.Byte(0xAA);
          tape.Tone(bbcToneHigh, (Le(data, 2, 2) + 1) / 2);
        }
        break;
      case 0x0112:
        if (data.size() >= 2) tape.Tone(bbcToneSilence, (Le(data, 0, 2) + 1) / 2);
        break;
      case 0x0116:
        if (data.size() >= 4) {
          const float seconds = LeFloat(data, 0);
          if (seconds > 0 && seconds < 3600) tape.Tone(bbcToneSilence, size_t(std::lround(seconds * 1200)));
        }
        break;
      case 0x0113: {
        if (data.size() < 4) break;
        const float hz = LeFloat(data, 0);
        if (!(hz >= kMinUefBaseHz && hz <= kMaxUefBaseHz)) {  // NaN fails both
          error = "chunk &0113 at byte " + std::to_string(chunkAt) + " gives a base frequency of " + Hertz(hz) +
                  ", which no tape has (1 Hz to 100 kHz)";
          return false;
        }
        if (std::fabs(hz - 1200.0f) > 1.0f)
          out.notes.push_back("the tape's base frequency is " + Hertz(hz) + "; it is played at 1200 Hz");
        break;
      }
      case 0x0114:
        SecurityCycles(data, tape);
        break;
      case 0x0115:
        break;  // a phase change moves no cell boundary
      case 0x0117:
        if (data.size() >= 2) tape.SetBaud(int(Le(data, 0, 2)));
        break;
      default:
        if (!IsInformationChunk(id)) ++skipped[id];
        break;
    }
    if (tape.Full()) {
      error = "the tape is longer than four hours (the limit is passed in chunk " + Hex4(id) + " at byte " +
              std::to_string(chunkAt) + ")";
      return false;
    }
  }
  for (const auto& [id, count] : skipped)
    out.notes.push_back("UEF chunk " + Hex4(id) + " skipped" + (count > 1 ? " (" + std::to_string(count) + " times)" : ""));
  if (cells.empty()) {
    error = "the tape holds nothing to play";
    return false;
  }
  out.cells = std::move(cells);
  return true;
}

namespace {

class UefWriter {
 public:
  explicit UefWriter(std::span<const uint8_t> cells) : cells_(cells) {
    bytes_.assign(kMagic, kMagic + sizeof kMagic);
    bytes_.push_back(10);  // version 0.10
    bytes_.push_back(0);
  }

  std::vector<uint8_t> Finish() {
    size_t i = 0;
    while (i < cells_.size()) {
      if (cells_[i] == bbcToneSilence) {
        i = Gap(i);
      } else if (FrameAt(i, 1)) {
        i = Characters(i, 1);
      } else if (FrameAt(i, 4)) {
        i = Characters(i, 4);
      } else if (cells_[i] == bbcToneHigh) {
        i = Carrier(i);
      } else {
        i = ExplicitBits(i);
      }
    }
    return bytes_;
  }

 private:
  void Chunk(uint16_t id, const std::vector<uint8_t>& data) {
    bytes_.push_back(uint8_t(id));
    bytes_.push_back(uint8_t(id >> 8));
    const uint32_t n = uint32_t(data.size());
    for (int k = 0; k < 4; ++k) bytes_.push_back(uint8_t(n >> (8 * k)));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }
  void Baud(int baud) {
    if (baud == baud_) return;
    Chunk(0x0117, {uint8_t(baud), uint8_t(baud >> 8)});
    baud_ = baud;
  }
  size_t Run(size_t i) const {
    size_t j = i;
    while (j < cells_.size() && cells_[j] == cells_[i]) ++j;
    return j;
  }
  // The bit at cell i, `width` cells wide: 0 or 1, or -1 if mixed or silent.
  int BitAt(size_t i, int width) const {
    if (i + size_t(width) > cells_.size()) return -1;
    for (int k = 0; k < width; ++k)
      if (cells_[i + size_t(k)] != cells_[i] || cells_[i] == bbcToneSilence) return -1;
    return cells_[i] == bbcToneHigh;
  }
  // An 8N1 character with bits `width` cells wide starts at cell i.
  bool FrameAt(size_t i, int width) const {
    if (BitAt(i, width) != 0 || BitAt(i + size_t(9 * width), width) != 1) return false;
    for (int bit = 1; bit <= 8; ++bit)
      if (BitAt(i + size_t(bit * width), width) < 0) return false;
    return true;
  }
  uint8_t FrameValue(size_t i, int width) const {
    uint8_t v = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (BitAt(i + size_t((bit + 1) * width), width) == 1) v |= uint8_t(1u << bit);
    return v;
  }

  size_t Gap(size_t i) {
    const size_t end = Run(i);
    for (size_t left = (end - i) * 2; left > 0;) {
      const size_t n = std::min<size_t>(left, 0xFFFE);
      Chunk(0x0112, {uint8_t(n), uint8_t(n >> 8)});
      left -= n;
    }
    return end;
  }
  size_t Carrier(size_t i) {
    // Stops where a character begins.
    size_t end = i;
    while (end < cells_.size() && cells_[end] == bbcToneHigh) ++end;
    for (size_t left = (end - i) * 2; left > 0;) {
      const size_t n = std::min<size_t>(left, 0xFFFE);
      Chunk(0x0110, {uint8_t(n), uint8_t(n >> 8)});
      left -= n;
    }
    return end;
  }
  size_t Characters(size_t i, int width) {
    Baud(width == 1 ? 1200 : 300);
    std::vector<uint8_t> data;
    const size_t frame = size_t(10 * width);
    while (FrameAt(i, width) && data.size() < 0xFFFF) {
      data.push_back(FrameValue(i, width));
      i += frame;
    }
    Chunk(0x0100, data);
    return i;
  }
  // Cells that are not characters: one bit per cell at 1200 baud, up to the
  // next silence or character.
  size_t ExplicitBits(size_t i) {
    Baud(1200);
    std::vector<uint8_t> bits;
    size_t count = 0;
    while (i < cells_.size() && cells_[i] != bbcToneSilence && (count == 0 || !FrameAt(i, 1)) && count < 0x7FFF8) {
      if (count % 8 == 0) bits.push_back(0);
      if (cells_[i] == bbcToneHigh) bits.back() |= uint8_t(1u << (count % 8));
      ++count;
      ++i;
    }
    std::vector<uint8_t> data;
    data.push_back(uint8_t(bits.size() * 8 - count + 8));
    data.insert(data.end(), bits.begin(), bits.end());
    Chunk(0x0102, data);
    return i;
  }

  std::span<const uint8_t> cells_;
  std::vector<uint8_t> bytes_;
  int baud_ = 1200;
};

}  // namespace

std::vector<uint8_t> zmEncodeUef(std::span<const uint8_t> cells) { return zmGzip(UefWriter(cells).Finish()); }
