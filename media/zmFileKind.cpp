// Telling discs, tapes and snapshots apart (see zmFileKind.h).
#include "media/zmFileKind.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "machine/bbcSnapshot.h"
#include "media/zmDiscFormat.h"
#include "media/zmTapeImage.h"

namespace {

bool StartsWith(std::span<const uint8_t> head, const char* magic, size_t length) {
  return head.size() >= length && std::memcmp(head.data(), magic, length) == 0;
}

bool HasExtension(const std::string& fileName, const char* extension) {
  const size_t length = std::strlen(extension);
  if (fileName.size() < length) return false;
  return std::equal(fileName.end() - std::ptrdiff_t(length), fileName.end(), extension,
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

zmFileKind zmKindOf(const std::string& fileName, std::span<const uint8_t> head) {
  zmDiscFormat format;
  const bool discName = zmFindDiscFormat(fileName, format);
  if (StartsWith(head, bbcSnapshot::kMagic, sizeof bbcSnapshot::kMagic - 1)) return zmFileKind::snapshot;
  // The tape reader's own magics: "UEF File!" with its zero, the CSW text.
  if (StartsWith(head, "UEF File!", 10) || StartsWith(head, "Compressed Square Wave\x1a", 23)) return zmFileKind::tape;
  if (StartsWith(head, "\x1f\x8b", 2) && !discName) return zmFileKind::tape;
  if (HasExtension(fileName, ".vsnap")) return zmFileKind::snapshot;
  if (zmIsTapeFileName(fileName)) return zmFileKind::tape;
  if (discName) return zmFileKind::disc;
  return zmFileKind::unknown;
}

zmFileKind zmKindOfFile(const std::string& path) {
  uint8_t head[kFileKindHeadBytes] = {};
  size_t got = 0;
  // Only a regular file is read: opening a FIFO would wait for a writer.
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  if (in.is_open()) {
    in.read(reinterpret_cast<char*>(head), sizeof head);
    got = size_t(in.gcount());
  }
  return zmKindOf(path, std::span<const uint8_t>(head, got));
}
