// Reading snapshot files (machine/bbcSnapshot.h reads what they hold): one
// check for the desktop program and the runner, so both refuse the same
// files with the same reason. Standard library and POSIX only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files this large or larger are not snapshots: a snapshot holds the
// machine's RAM and at most four disc images, a few megabytes.
inline constexpr uint64_t zmMaxSnapshotFileSize = 64u * 1024 * 1024;

// Reads the whole file, as zmReadDiscFile reads a disc image. False, with
// the reason in `why` for the user, when it cannot be read, is not a regular
// file or is zmMaxSnapshotFileSize or larger. What a killed save of the
// file left behind goes first (zmRemoveReplaceLeftover).
bool zmReadSnapshotFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);
