// The disc settings kept across runs.
#include "frontend/zmDiscsConfig.h"

#include <algorithm>

#include <wx/confbase.h>
#include <wx/utils.h>

namespace {

// The path the key gives, its variables expanded when the config expands
// them, remembering the text it was written as; false when missing.
bool ReadPath(wxConfigBase& config, const wxString& key, wxString& path, zmPathsAsRead& asRead) {
  wxString text;
  if (!zmReadUnexpanded(config, key, text)) return false;
  path = config.IsExpandingEnvVars() ? wxExpandEnvVars(text) : text;
  asRead.texts[path] = text;
  return true;
}

}  // namespace

void zmDiscsConfig::AddRecent(const wxString& path) {
  if (path.empty()) return;
  RemoveRecent(path);
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentCount) recent.resize(kRecentCount);
}

void zmDiscsConfig::RemoveRecent(const wxString& path) {
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
}

void zmDiscsConfig::Read(wxConfigBase& config) {
  // The list is read whole or not at all: a file that names no recent disc
  // (an override file) leaves it as it was.
  bool named = false;
  for (size_t i = 0; i < kRecentCount; ++i) named = named || config.HasEntry(wxString::Format("/Discs/Recent%zu", i));
  if (named) recent.clear();
  for (size_t i = 0; i < kRecentCount; ++i) {
    wxString path;
    if (ReadPath(config, wxString::Format("/Discs/Recent%zu", i), path, pathsAsRead) && !path.empty() &&
        std::find(recent.begin(), recent.end(), path) == recent.end())
      recent.push_back(path);
  }
  for (size_t d = 0; d < folders.size(); ++d)
    ReadPath(config, wxString::Format("/Discs/Folder%zu", d), folders[d], pathsAsRead);
}

void zmDiscsConfig::Write(wxConfigBase& config) const {
  for (size_t i = 0; i < kRecentCount; ++i) {
    const wxString key = wxString::Format("/Discs/Recent%zu", i);
    if (i < recent.size())
      config.Write(key, pathsAsRead.TextOf(recent[i], recent[i]));
    else if (config.HasEntry(key))
      config.DeleteEntry(key, false);
  }
  for (size_t d = 0; d < folders.size(); ++d)
    if (!folders[d].empty())
      config.Write(wxString::Format("/Discs/Folder%zu", d), pathsAsRead.TextOf(folders[d], folders[d]));
}
