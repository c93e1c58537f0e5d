// Loads that run out of memory: told to the user instead of ending the program.
#include "frontend/zmOutOfMemory.h"

#include <new>

#include <wx/log.h>

bool zmLoadWithinMemory(const wxString& path, const std::function<bool()>& load) {
  try {
    return load();
  } catch (const std::bad_alloc&) {
    // What the failed load had taken is freed by now, so the message fits.
    wxLogError("There is not enough memory to load \"%s\".", path);
    return false;
  }
}
