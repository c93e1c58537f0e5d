// Reading and writing whole disc image files without ever leaving a partly
// written image in place of a good one. Standard library and POSIX only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Files this large or larger are not disc images.
inline constexpr uint64_t zmMaxDiscFileSize = 16u * 1024 * 1024;

// Reads the whole file. False, with the reason in `why`, when it cannot be
// read or is 16 MB or larger; bytes is then untouched.
bool zmReadDiscFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);

// Writes the bytes to a new file beside the target, flushes it to the disc
// and renames it over the target, keeping the target's permissions. On any
// failure the temporary file is removed and the target is as it was.
bool zmWriteFileSafely(const std::string& path, std::span<const uint8_t> bytes, std::string& why);
