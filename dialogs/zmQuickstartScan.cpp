// Finding the games of the Quickstart list.
#include "dialogs/zmQuickstartScan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "media/zmDiscFormat.h"
#include "frontend/zmFileHelpers.h"

namespace {

bool FindFormatByExtension(const wxString& ext, zmDiscFormat& format) {
  return zmFindDiscFormat(std::string(("x." + ext).utf8_str()), format);
}

// The folder's real path, links resolved; the path as given when that fails.
std::string RealPath(const wxFileName& dir) {
  const std::string path(dir.GetPath().utf8_str());
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(path.empty() ? "." : path, error);
  return error ? path : real.string();
}

}  // namespace

bool zmIsDiscImageExtension(const wxString& ext) {
  zmDiscFormat format;
  return !ext.empty() && FindFormatByExtension(ext, format);
}

bool zmIsSingleSidedExtension(const wxString& ext) {
  zmDiscFormat format;
  return !ext.empty() && FindFormatByExtension(ext, format) && format.sides == 1;
}

zmGameEntry zmMakeGameEntry(const wxFileName& file) {
  zmGameEntry entry;
  entry.file = file;
  entry.name = file.GetName();
  entry.ext = file.GetExt().Lower();
  entry.display = entry.name;
  return entry;
}

bool zmIsDoubleSidedPair(const zmGameEntry& first, const zmGameEntry& second) {
  if (first.ext != second.ext) return false;
  const size_t n = first.name.length();
  if (n < 3 || second.name.length() != n) return false;
  const wxUniChar separator = first.name[n - 2];
  if ((separator != '_' && separator != '-') || second.name[n - 2] != separator) return false;
  // Both names must be of one game: a lone first side beside another game's
  // second side is no pair.
  if (first.name.Left(n - 2).CmpNoCase(second.name.Left(n - 2)) != 0) return false;
  const wxUniChar a = first.name[n - 1], b = second.name[n - 1];
  const bool sides = (a == 'a' && b == 'b') || (a == 'A' && b == 'B') || (a == '0' && b == '1');
  return sides && zmIsSingleSidedExtension(first.ext) && zmIsSingleSidedExtension(second.ext);
}

void zmSortGameEntries(std::vector<zmGameEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const zmGameEntry& x, const zmGameEntry& y) {
    return x.display.CmpNoCase(y.display) < 0;
  });
}

void zmPairDoubleSided(std::vector<zmGameEntry>& candidates) {
  zmSortGameEntries(candidates);
  std::vector<zmGameEntry> games;
  games.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) {
    zmGameEntry entry = candidates[i];
    if (i + 1 < candidates.size() && zmIsDoubleSidedPair(entry, candidates[i + 1])) {
      entry.doubleSided = true;
      entry.secondFile = candidates[i + 1].file;
      entry.display += " (DS)";
      ++i;  // the second side is taken
    }
    games.push_back(std::move(entry));
  }
  candidates = std::move(games);
}

void zmScanGameDirectory(const wxFileName& dir, std::vector<zmGameEntry>& games, std::set<std::string>& visited) {
  if (!visited.insert(RealPath(dir)).second) return;

  std::vector<wxFileName> files;
  zmGetMatchingFileNames(dir, "*.*", files);
  std::vector<zmGameEntry> candidates;
  for (const wxFileName& file : files) {
    if (zmIsDiscImageExtension(file.GetExt().Lower())) candidates.push_back(zmMakeGameEntry(file));
  }
  zmPairDoubleSided(candidates);
  games.insert(games.end(), candidates.begin(), candidates.end());

  std::vector<wxFileName> subdirs;
  zmGetDirectoryNames(dir, subdirs);
  for (const wxFileName& subdir : subdirs) zmScanGameDirectory(subdir, games, visited);
}

std::vector<zmGameEntry> zmScanGameDirectories(const std::vector<wxFileName>& dirs) {
  std::vector<zmGameEntry> games;
  for (const wxFileName& dir : dirs) {
    // Each listed directory is scanned whole, even when another one holds it.
    std::set<std::string> visited;
    zmScanGameDirectory(dir, games, visited);
  }
  return games;
}
