// The disc settings kept across runs: the recent-discs list (newest first,
// ten at most, the File menu's "Recent discs") and the folder each drive's
// "Select disc" dialog opened last. INI keys /Discs/Recent0 to Recent9 and
// /Discs/Folder0 to Folder3.
#pragma once

#include <array>
#include <vector>

#include <wx/string.h>

#include "frontend/zmPathsAsRead.h"

class wxConfigBase;

struct zmDiscsConfig {
  static constexpr size_t kRecentCount = 10;
  std::vector<wxString> recent;     // full paths, newest first, no repeats
  std::array<wxString, 4> folders;  // per drive; empty for none yet
  // A path the file gave as "$HOME/discs/x.ssd" goes back so.
  zmPathsAsRead pathsAsRead;

  // Puts `path` at the front, dropping an older entry for it and whatever
  // falls off the end.
  void AddRecent(const wxString& path);
  // Drops `path` (a file that is gone or no longer loads).
  void RemoveRecent(const wxString& path);

  // A file that names no recent disc (an override file) leaves the list as
  // it was; missing folders stay as they were too.
  void Read(wxConfigBase& config);
  void Write(wxConfigBase& config) const;
  bool operator==(const zmDiscsConfig&) const = default;
};
