// What a file given to the program to open is: a disc image, a tape image
// or a snapshot, told by its content where the format has a magic (UEF,
// gzip-compressed UEF, CSW, Vorn's snapshot) and otherwise by its
// extension (disc images have none). Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum class zmFileKind { disc, tape, snapshot, unknown };

// The first bytes a decision needs at most.
inline constexpr size_t kFileKindHeadBytes = 32;

// From the file's name and its first bytes (fewer when the file is shorter).
// The content decides first: a snapshot's or a tape's magic wins over any
// extension. A gzip stream is a tape unless the name is a disc image's.
zmFileKind zmKindOf(const std::string& fileName, std::span<const uint8_t> head);
// Reads the file's first bytes; a file that cannot be read is told by its
// name alone (opening it then says why it cannot be used).
zmFileKind zmKindOfFile(const std::string& path);
