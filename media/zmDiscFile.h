// Reading whole files with a size limit: disc images here, snapshots in
// media/zmSnapshotFile.h (media/zmFileReplace.h writes both). Standard
// library and POSIX only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files this large or larger are not disc images.
inline constexpr uint64_t zmMaxDiscFileSize = 16u * 1024 * 1024;

// Reads the whole file. False, with the reason in `why`, when it cannot be
// read, is not a regular file (refused at once: a FIFO is never waited on)
// or is 16 MB or larger; bytes is then untouched.
// What a save of this file left behind when it was killed
// (zmRemoveReplaceLeftover) goes first.
bool zmReadDiscFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);

// The reading above for any file, refusing one of `limit` bytes or more
// with `tooLarge` as the reason.
bool zmReadWholeFile(const std::string& path, uint64_t limit, const std::string& tooLarge, std::vector<uint8_t>& bytes,
                     std::string& why);
