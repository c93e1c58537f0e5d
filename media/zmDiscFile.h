// Reading whole disc image files (media/zmFileReplace.h writes them).
// Standard library and POSIX only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files this large or larger are not disc images.
inline constexpr uint64_t zmMaxDiscFileSize = 16u * 1024 * 1024;

// Reads the whole file. False, with the reason in `why`, when it cannot be
// read, is not a regular file (refused at once: a FIFO is never waited on)
// or is 16 MB or larger; bytes is then untouched.
bool zmReadDiscFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);
