// The runner's --wav file, written as the run goes: a RIFF WAVE header of
// 16-bit mono PCM whose sizes are filled in at the end, then the samples in
// pieces of up to 64 KB. The file takes the place of any old one only when
// complete (media/zmFileReplace.h), so a failed or killed run leaves the old
// file as it was; a character device (/dev/null) is written straight.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "media/zmFileReplace.h"

class HeadlessWavWriter {
 public:
  // False with the system's reason when the file cannot be started; every
  // later call then does nothing.
  bool Open(const std::string& path, int rate, std::string& why);
  bool IsOpen() const { return open_; }
  // 16-bit little-endian samples. A failure is kept for Finish to report.
  void Append(std::span<const uint8_t> samples);
  // Writes what is left, fills in the header and puts the file in place.
  bool Finish(std::string& why);

  // The 44 bytes of the header for `dataBytes` bytes of samples (the sizes
  // stop at the largest a RIFF file can state).
  static std::vector<uint8_t> Header(uint64_t dataBytes, int rate);

 private:
  bool Flush();

  zmFileReplacer file_;
  bool open_ = false;
  int rate_ = 0;
  uint64_t dataBytes_ = 0;
  std::vector<uint8_t> pending_;
  std::string error_;  // the first failure
};
