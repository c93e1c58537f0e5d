// Loads that run out of memory. A file chosen by the user may need more
// memory than the host has left; that load fails with a message naming the
// file, and the program, its running machine and its unsaved discs,
// recordings and settings go on as after any other failed load.
#pragma once

#include <functional>

#include <wx/string.h>

// Runs `load` and gives its result; an allocation failure inside it is
// logged as an error naming `path` and counts as a failed load.
bool zmLoadWithinMemory(const wxString& path, const std::function<bool()>& load);
