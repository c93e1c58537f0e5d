// Paths as the INI file wrote them.
#include "frontend/zmPathsAsRead.h"

#include <wx/confbase.h>

bool zmReadUnexpanded(wxConfigBase& config, const wxString& key, wxString& text) {
  const bool expanding = config.IsExpandingEnvVars();
  config.SetExpandEnvVars(false);
  const bool found = config.Read(key, &text);
  config.SetExpandEnvVars(expanding);
  return found;
}
