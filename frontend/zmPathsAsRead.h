// Paths as the INI file wrote them: a path read with its environment
// variables expanded ("$HOME/roms/os.rom") is written back in the form it
// was read, as long as the user did not change it, so the same file works
// for another user or from another folder.
#pragma once

#include <map>

#include <wx/string.h>

class wxConfigBase;

// Each path's text as read, keyed by the path in use (variables expanded).
// Not a setting: two records compare equal whatever they remember.
struct zmPathsAsRead {
  std::map<wxString, wxString> texts;

  // The text the file gave `path`, or `otherwise` for a path it did not give.
  wxString TextOf(const wxString& path, const wxString& otherwise) const {
    const auto it = texts.find(path);
    return it != texts.end() ? it->second : otherwise;
  }
  bool operator==(const zmPathsAsRead&) const { return true; }
};

// Reads the key's value as written, variables unexpanded whatever the
// config's setting; false when the key is missing.
bool zmReadUnexpanded(wxConfigBase& config, const wxString& key, wxString& text);
