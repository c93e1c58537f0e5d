// Building and reading Acorn DFS disc images for the tests: a catalogue of
// two sectors (names in sector 0, addresses and lengths in sector 1) and the
// files after it, each starting on a sector of its own. Also a line-by-line
// builder of tokenised BASIC programs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vornTest {

struct DfsFile {
  std::string name;  // up to 7 characters
  uint32_t load = 0, exec = 0;
  std::vector<uint8_t> data;
  char directory = '$';
  uint32_t length = 0;  // filled in when read back
  int startSector = 0;
};

// A single-sided single-density image of `tracks` tracks of 10 sectors.
inline std::vector<uint8_t> BuildDfsDisc(const std::string& title, const std::vector<DfsFile>& files,
                                         int bootOption = 0, int tracks = 80) {
  const int sectors = tracks * 10;
  std::vector<uint8_t> image(size_t(sectors) * 256, 0);
  for (size_t i = 0; i < 12; ++i) {
    const uint8_t c = i < title.size() ? uint8_t(title[i]) : 0;
    if (i < 8) image[i] = c; else image[256 + i - 8] = c;
  }
  // The catalogue lists files by descending start sector: the last placed first.
  std::vector<int> starts;
  int next = 2;
  for (const DfsFile& f : files) {
    starts.push_back(next);
    std::copy(f.data.begin(), f.data.end(), image.begin() + size_t(next) * 256);
    next += int((f.data.size() + 255) / 256);
  }
  const size_t n = files.size();
  for (size_t k = 0; k < n; ++k) {
    const DfsFile& f = files[n - 1 - k];
    const int start = starts[n - 1 - k];
    uint8_t* name = &image[8 + k * 8];
    for (size_t i = 0; i < 7; ++i) name[i] = i < f.name.size() ? uint8_t(f.name[i]) : ' ';
    name[7] = uint8_t(f.directory);
    uint8_t* info = &image[256 + 8 + k * 8];
    const uint32_t length = uint32_t(f.data.size());
    info[0] = uint8_t(f.load), info[1] = uint8_t(f.load >> 8);
    info[2] = uint8_t(f.exec), info[3] = uint8_t(f.exec >> 8);
    info[4] = uint8_t(length), info[5] = uint8_t(length >> 8);
    info[6] = uint8_t(((f.exec >> 16) & 3) << 6 | ((length >> 16) & 3) << 4 | ((f.load >> 16) & 3) << 2 | ((start >> 8) & 3));
    info[7] = uint8_t(start);
  }
  image[256 + 4] = 0;  // write sequence
  image[256 + 5] = uint8_t(n * 8);
  image[256 + 6] = uint8_t((bootOption & 3) << 4 | ((sectors >> 8) & 3));
  image[256 + 7] = uint8_t(sectors);
  return image;
}

inline std::string DfsTitle(const std::vector<uint8_t>& image) {
  std::string t;
  for (int i = 0; i < 12; ++i) {
    const uint8_t c = i < 8 ? image[i] : image[256 + i - 8];
    if (c == 0) break;
    t += char(c);
  }
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

// The files of the catalogue with their contents, in catalogue order.
inline std::vector<DfsFile> ReadDfsCatalogue(const std::vector<uint8_t>& image) {
  std::vector<DfsFile> files;
  if (image.size() < 512) return files;
  const int n = image[256 + 5] / 8;
  for (int k = 0; k < n && k < 31; ++k) {
    const uint8_t* name = &image[8 + k * 8];
    const uint8_t* info = &image[256 + 8 + k * 8];
    DfsFile f;
    for (int i = 0; i < 7; ++i) f.name += char(name[i] & 0x7F);
    f.name = f.name.substr(0, f.name.find_last_not_of(' ') + 1);
    f.directory = char(name[7] & 0x7F);
    f.load = info[0] | info[1] << 8 | ((info[6] >> 2) & 3) << 16;
    f.exec = info[2] | info[3] << 8 | ((info[6] >> 6) & 3) << 16;
    f.length = info[4] | info[5] << 8 | ((info[6] >> 4) & 3) << 16;
    f.startSector = info[7] | (info[6] & 3) << 8;
    const size_t from = size_t(f.startSector) * 256;
    if (from + f.length <= image.size()) f.data.assign(image.begin() + from, image.begin() + from + f.length);
    files.push_back(f);
  }
  return files;
}

// Tokenised BASIC: each line is its number and its bytes as BASIC stores
// them (keywords as their tokens, for example 0xF1 for PRINT).
inline std::vector<uint8_t> BasicProgram(const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<uint8_t> bytes;
  for (const auto& [number, text] : lines) {
    bytes.push_back(0x0D);
    bytes.push_back(uint8_t(number >> 8));
    bytes.push_back(uint8_t(number));
    bytes.push_back(uint8_t(text.size() + 4));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  bytes.push_back(0x0D);
  bytes.push_back(0xFF);
  return bytes;
}

}  // namespace vornTest
