// The ROM images Vorn knows by their contents, and the set a folder gives.
#include "media/zmKnownRoms.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "machine/bbcSha256.h"

namespace {

constexpr const char* needs8271 = "needs the Intel 8271 disc controller, which Vorn does not emulate yet";
constexpr const char* forMaster = "is for the Master 128, which Vorn does not emulate yet";
constexpr const char* forTube = "runs in the 6502 second processor, which Vorn does not emulate yet";

// Model B images first, the filing systems in the order they are preferred:
// the 1770 DFS is the one most boards with a 1770 carry.
constexpr zmKnownRom knownRoms[] = {
    {"OS 1.20", zmRomRole::Os, "", nullptr, "2d9fea69017864f6962704481829f95fee08446c8c3a13826d5d4e44000ac9de"},
    {"BBC BASIC II", zmRomRole::Language, "", nullptr,
     "45bd55dc0f6f0f8f1fe9e2481de7def206565eec8f600ba3068b849ca4132079"},
    {"Acorn 1770 DFS 2.26", zmRomRole::FilingSystem, "acorn1770", nullptr,
     "83d97c7170b35c26597896a2c0c202d65c98671207250255620a8003d2784e1d"},
    // The Challenger's 256K and 512K boards differ only in their RAM disc.
    {"Opus Challenger DFS 1.03", zmRomRole::FilingSystem, "chal256", nullptr,
     "8af4f31754196eecaccb6bfbffdb9c0a2e9d8acc6c062d11a9cd4004ca3daf4a", "chal512"},
    {"Acorn DNFS 1.20", zmRomRole::FilingSystem, "", needs8271,
     "e745e34895225a6650b712c1dd0656cb0b0b15f072a8ae6d9ea8d1ac257eb3d6"},
    {"6502 second processor client ROM 1.10", zmRomRole::Other, "", forTube,
     "e67d1afdd4ed545a6c544cbdf50d3d32dbffdd94d97f3b822d2fa08a5e6b0aed"},
    {"Master 128 MOS 3.20", zmRomRole::Os, "", forMaster,
     "3ddd234beca13cef755cb7be9dbefe66511b2aec1a30f906ac8b82fdb864bb17"},
    {"BBC BASIC IV", zmRomRole::Language, "", forMaster,
     "a5f86f4c0b7c1dc7037dcfdc35379d2bd8c71e9e5d5a99e319e30520f7a0e2c3"},
    {"Master DFS 2.24", zmRomRole::FilingSystem, "", forMaster,
     "dea28edbd297244384c694879b5c36f830da122b141028236c03544361e1d5e7"},
    {"Master ADFS 1.50", zmRomRole::FilingSystem, "", forMaster,
     "da7a9afbda51d3b6d3dc04f7717d14ad0ec711ec2df6b71eac21d167158e293d"},
    {"Master Edit 1.00", zmRomRole::Language, "", forMaster,
     "7029860f8c8cfe420846b3ec94fed8ab5d61be14b03ef5f33183544978779e23"},
    {"Master View B3.0", zmRomRole::Language, "", forMaster,
     "840e374170d720695decb44c760429c9c8b40309dec3d9b402c68b3cd81285dc"},
    {"Master ViewSheet B1.0", zmRomRole::Language, "", forMaster,
     "b7888b41ee7fabb1c9c3aed8887213c622059782388a1f2b0487f757419c9826"},
    {"Master Terminal 1.20", zmRomRole::Language, "", forMaster,
     "2eafc00b0c0a9911153130cdc8390a9cc67813df9b86b49d5c50cb11806b5e92"},
};

// Sideways and OS images are 16 KB; the second processor's ROM is 2 KB.
bool HasKnownSize(uintmax_t size) { return size == 16384 || size == 2048; }

std::string Hex(const bbcSha256Digest& digest) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

bool ReadWhole(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::span<const zmKnownRom> zmKnownRomTable() { return knownRoms; }

bool zmRomDrives(const zmKnownRom& rom, const std::string& identifier) {
  return !identifier.empty() && (identifier == rom.discInterface || identifier == rom.alsoDrives);
}

const zmKnownRom* zmIdentifyRomFile(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = ec.message();
    return nullptr;
  }
  // Only an image of a known size can be one: no other file is read.
  if (!HasKnownSize(size)) return nullptr;
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, bytes)) {
    error = "it cannot be opened";
    return nullptr;
  }
  return zmIdentifyRom(bytes);
}

const zmKnownRom* zmIdentifyRom(std::span<const uint8_t> image) {
  if (!HasKnownSize(image.size())) return nullptr;
  const std::string digest = Hex(bbcSha256::Of(image));
  for (const zmKnownRom& rom : knownRoms)
    if (digest == rom.sha256) return &rom;
  return nullptr;
}

zmRomFolderScan zmScanRomFolder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  zmRomFolderScan scan;
  std::error_code ec;
  // The paths found go into the settings: absolute, without "." or "..".
  const fs::path base = fs::absolute(folder, ec).lexically_normal();
  if (!ec && !fs::is_directory(base, ec)) {
    scan.error = ec ? ec.message() : "it is not a folder";
    return scan;
  }
  if (ec) {
    scan.error = ec.message();
    return scan;
  }
  fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    scan.error = ec.message();
    return scan;
  }
  std::vector<uint8_t> bytes;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // The folder and the folders directly inside it, no deeper.
    if (it.depth() >= 1) it.disable_recursion_pending();
    std::error_code entryError;
    if (!it->is_regular_file(entryError) || !HasKnownSize(it->file_size(entryError)) || entryError) continue;
    if (!ReadWhole(it->path(), bytes)) continue;
    if (const zmKnownRom* rom = zmIdentifyRom(bytes))
      scan.found.push_back({it->path(), rom});
    else
      scan.unknown.push_back(it->path());
  }
  std::sort(scan.found.begin(), scan.found.end(),
            [](const zmFoundRom& a, const zmFoundRom& b) { return a.path < b.path; });
  std::sort(scan.unknown.begin(), scan.unknown.end());
  return scan;
}

zmRomChoice zmChooseRoms(const std::vector<zmFoundRom>& found) {
  zmRomChoice choice;
  // The earliest table entry wins for the filing system; the first file
  // found wins among copies of one image.
  const zmKnownRom* chosenFs = nullptr;
  for (const zmFoundRom& entry : found) {
    const zmKnownRom& rom = *entry.rom;
    if (rom.notUsable) continue;
    if (rom.role == zmRomRole::Os && choice.os.empty()) choice.os = entry.path;
    if (rom.role == zmRomRole::Language && choice.basic.empty()) choice.basic = entry.path;
    if (rom.role != zmRomRole::FilingSystem) continue;
    choice.fsRoms.try_emplace(rom.discInterface, entry.path);
    if (!chosenFs || &rom < chosenFs) {
      chosenFs = &rom;
      choice.fs = entry.path;
      choice.discInterface = rom.discInterface;
    }
  }
  return choice;
}
