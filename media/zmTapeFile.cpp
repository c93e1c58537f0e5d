// Tape image files: reading with the size limits, telling UEF from CSW, and
// writing UEF through a complete replacement of the file.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "media/zmFileReplace.h"
#include "media/zmTapeImage.h"

bool zmDecodeTapeImage(std::span<const uint8_t> bytes, zmTapeImage& out, std::string& error) {
  if (bytes.size() >= 22 && std::memcmp(bytes.data(), "Compressed Square Wave", 22) == 0)
    return zmDecodeCsw(bytes, out, error);
  const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
  if (gzip || (bytes.size() >= 10 && std::memcmp(bytes.data(), "UEF File!", 10) == 0))
    return zmDecodeUef(bytes, out, error);
  error = "not a UEF or CSW tape image";
  return false;
}

bool zmReadTapeFile(const std::string& path, zmTapeImage& out, std::string& error) {
  zmRemoveReplaceLeftover(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "cannot read tape image '" + path + "': " + (std::filesystem::exists(path, ec) ? "not a file" : "no such file");
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read tape image '" + path + "'";
    return false;
  }
  if (size > kMaxTapeFileBytes) {
    error = "tape image '" + path + "' is larger than 16 MB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in || (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))) {
    error = "cannot read tape image '" + path + "'";
    return false;
  }
  std::string why;
  if (!zmDecodeTapeImage(bytes, out, why)) {
    error = "tape image '" + path + "': " + why;
    return false;
  }
  return true;
}

bool zmWriteTapeFile(const std::string& path, std::span<const uint8_t> cells, std::string& error) {
  const std::vector<uint8_t> bytes = zmEncodeUef(cells);
  std::string why;
  if (!zmReplaceFile(path, bytes, why)) {
    error = "cannot write tape image '" + path + "': " + why;
    return false;
  }
  return true;
}

bool zmIsTapeFileName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".uef" || ext == ".csw";
}
