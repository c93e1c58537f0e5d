// Tape image files for the cassette deck: UEF (plain or gzip-compressed) and
// CSW (versions 1 and 2, RLE or Z-RLE) read into the core's tape cells
// (machine/bbcTape.h), and cells written out as a gzip-compressed UEF.
//
// UEF chunks read: &0100 data, &0102 explicit bits, &0104 defined-format
// data, &0110 carrier, &0111 carrier with dummy byte, &0112 integer gap,
// &0116 floating gap, &0114 security cycles, &0113 base frequency (noted if
// not 1200 Hz, the cells keep 1/1200 s; a value outside 1 Hz to 100 kHz,
// which no cassette records, is refused), &0115 phase (no effect on cells),
// &0117 baud rate; information chunks (&00xx, &0120, &013x) are skipped, and
// any other chunk is skipped with a note. A CSW file's pulses are sorted into
// 2400 Hz and 1200 Hz half-cycles and silence and counted into cells, as the
// serial ULA's data separator would. Written UEFs hold &0110 carrier, &0112
// gaps, &0100 data at 1200 baud, &0117 and &0100 for 300 baud characters,
// and &0102 for anything else. GUI-free; zlib only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct zmTapeImage {
  std::vector<uint8_t> cells;
  std::vector<std::string> notes;  // chunks skipped and the like, for the log
};

// Files larger than this are turned away before they are read.
inline constexpr size_t kMaxTapeFileBytes = 16u * 1024 * 1024;
// A gzip-compressed UEF unpacks to no more than a plain one may hold: four
// hours of tape take a few megabytes of chunks.
inline constexpr size_t kMaxUefInflatedBytes = kMaxTapeFileBytes;
// The Z-RLE pulses of a CSW file unpack to no more than this. They are
// sorted into cells as they unpack, so this bounds the time, not memory.
inline constexpr size_t kMaxCswInflatedBytes = 64u * 1024 * 1024;
// Four hours of tape. The readers refuse a tape the moment it passes this,
// so no image, however it is packed, makes more cells than that.
inline constexpr size_t kMaxTapeCells = 4u * 3600 * 1200;
// The base frequencies a UEF may give in chunk &0113.
inline constexpr float kMinUefBaseHz = 1.0f;
inline constexpr float kMaxUefBaseHz = 100000.0f;

// The image in `bytes`, UEF or CSW by its content. False with the reason
// ("not a UEF or CSW tape image", "chunk &0100 at byte 812 runs past the
// end of the file", "the tape holds nothing to play") when it is unusable.
bool zmDecodeTapeImage(std::span<const uint8_t> bytes, zmTapeImage& out, std::string& error);
bool zmDecodeUef(std::span<const uint8_t> bytes, zmTapeImage& out, std::string& error);
bool zmDecodeCsw(std::span<const uint8_t> bytes, zmTapeImage& out, std::string& error);

// The cells as a UEF file (version 0.10), compressed with gzip.
std::vector<uint8_t> zmEncodeUef(std::span<const uint8_t> cells);

// Reads and decodes a tape image file; the message names the file.
bool zmReadTapeFile(const std::string& path, zmTapeImage& out, std::string& error);
// Writes the cells as a UEF file through a complete replacement of the file
// (media/zmFileReplace.h); the message names the file.
bool zmWriteTapeFile(const std::string& path, std::span<const uint8_t> cells, std::string& error);
// Whether a file name ends in .uef or .csw (case ignored).
bool zmIsTapeFileName(const std::string& path);
