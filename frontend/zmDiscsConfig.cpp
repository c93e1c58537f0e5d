// The disc settings kept across runs.
#include "frontend/zmDiscsConfig.h"

#include <algorithm>

#include <wx/confbase.h>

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
    if (config.Read(wxString::Format("/Discs/Recent%zu", i), &path) && !path.empty() &&
        std::find(recent.begin(), recent.end(), path) == recent.end())
      recent.push_back(path);
  }
  for (size_t d = 0; d < folders.size(); ++d) config.Read(wxString::Format("/Discs/Folder%zu", d), &folders[d]);
}

void zmDiscsConfig::Write(wxConfigBase& config) const {
  for (size_t i = 0; i < kRecentCount; ++i) {
    const wxString key = wxString::Format("/Discs/Recent%zu", i);
    if (i < recent.size())
      config.Write(key, recent[i]);
    else if (config.HasEntry(key))
      config.DeleteEntry(key, false);
  }
  for (size_t d = 0; d < folders.size(); ++d)
    if (!folders[d].empty()) config.Write(wxString::Format("/Discs/Folder%zu", d), folders[d]);
}
