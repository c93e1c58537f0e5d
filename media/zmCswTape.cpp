// CSW tape images: pulse lengths into cells, read as they come (the Z-RLE
// data as it inflates), so memory holds the cells and little else.
#include <cstring>

#include "media/zmInflate.h"
#include "media/zmTapeCells.h"
#include "media/zmTapeImage.h"

namespace {

constexpr char kMagic[] = "Compressed Square Wave\x1A";  // 23 bytes without the zero

uint32_t Le(std::span<const uint8_t> b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
  return v;
}

// Sorts half-cycles by length, as the data separator does: under 312 us is
// a 2400 Hz half-cycle, under 1.25 ms a 1200 Hz one, anything longer
// silence. Four short halves make a carrier cell, two long ones a 0 cell;
// a group cut short by a change of tone is rounded to the nearer cell.
class PulseSorter {
 public:
  PulseSorter(zmTapeCells& out, uint32_t rate) : out_(out), rate_(rate) {}

  void Pulse(uint64_t samples) {
    const uint64_t micros = samples * 1000000 / rate_;
    if (micros < 312) {
      if (longs_) Flush();
      if (++shorts_ == 4) {
        out_.Tone(bbcToneHigh, 1);
        shorts_ = 0;
      }
    } else if (micros < 1250) {
      if (shorts_) Flush();
      if (++longs_ == 2) {
        out_.Tone(bbcToneLow, 1);
        longs_ = 0;
      }
    } else {
      Flush();
      out_.Tone(bbcToneSilence, size_t(micros * 1200 / 1000000));
    }
  }
  bool Full() const { return out_.Full(); }
  void Flush() {
    if (shorts_ >= 2) out_.Tone(bbcToneHigh, 1);
    if (longs_) out_.Tone(bbcToneLow, 1);
    shorts_ = longs_ = 0;
  }

 private:
  zmTapeCells& out_;
  uint64_t rate_;
  int shorts_ = 0, longs_ = 0;
};

// RLE pulses: a byte of 1 to 255 samples, or a zero byte and four bytes of
// samples. Fed piece by piece; a long pulse may straddle two pieces.
class RleReader {
 public:
  explicit RleReader(PulseSorter& sorter) : sorter_(sorter) {}

  void Feed(std::span<const uint8_t> piece) {
    for (size_t i = 0; i < piece.size() && !sorter_.Full(); ++i) {
      const uint8_t b = piece[i];
      if (longBytes_ < 0) {
        if (b != 0) {
          sorter_.Pulse(b);
        } else {
          longBytes_ = 0;
          samples_ = 0;
        }
        continue;
      }
      samples_ |= uint64_t(b) << (8 * longBytes_);
      if (++longBytes_ == 4) {
        sorter_.Pulse(samples_);
        longBytes_ = -1;
      }
    }
  }

 private:
  PulseSorter& sorter_;
  int longBytes_ = -1;  // bytes of a long pulse read so far; -1 outside one
  uint64_t samples_ = 0;
};

}  // namespace

bool zmDecodeCsw(std::span<const uint8_t> bytes, zmTapeImage& out, std::string& error) {
  if (bytes.size() < 0x20 || std::memcmp(bytes.data(), kMagic, 23) != 0) {
    error = "not a CSW tape image";
    return false;
  }
  const int major = bytes[0x17];
  uint32_t rate = 0;
  int compression = 0;
  size_t dataStart = 0;
  if (major == 1) {
    rate = Le(bytes, 0x19, 2);
    compression = bytes[0x1B];
    dataStart = 0x20;
  } else if (major == 2) {
    if (bytes.size() < 0x34) {
      error = "the CSW header is cut short";
      return false;
    }
    rate = Le(bytes, 0x19, 4);
    compression = bytes[0x21];
    dataStart = 0x34 + bytes[0x23];
  } else {
    error = "CSW version " + std::to_string(major) + " is not known";
    return false;
  }
  if (rate < 1000 || rate > 10000000) {
    error = "the CSW sample rate " + std::to_string(rate) + " Hz cannot be right";
    return false;
  }
  if (dataStart > bytes.size()) {
    error = "the CSW header is cut short";
    return false;
  }
  const std::span<const uint8_t> data = bytes.subspan(dataStart);
  if (compression != 1 && !(compression == 2 && major == 2)) {
    error = "CSW compression type " + std::to_string(compression) + " is not known";
    return false;
  }

  std::vector<uint8_t> cells;
  zmTapeCells tape(cells, kMaxTapeCells);
  PulseSorter sorter(tape, rate);
  RleReader pulses(sorter);
  // A long pulse cut short at the end ends the tape there.
  if (compression == 1) {
    pulses.Feed(data);
  } else {
    std::string why;
    const auto take = [&](std::span<const uint8_t> piece) {
      pulses.Feed(piece);
      return !tape.Full();
    };
    if (!zmInflateEach(data, kMaxCswInflatedBytes, take, why)) {
      error = "the Z-RLE data of the CSW file cannot be read: " + why;
      return false;
    }
  }
  sorter.Flush();
  if (tape.Full()) {
    error = "the tape is longer than four hours";
    return false;
  }
  if (cells.empty()) {
    error = "the tape holds nothing to play";
    return false;
  }
  out.cells = std::move(cells);
  return true;
}
