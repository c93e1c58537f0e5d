// The file dialog that the ROMs and Hardware dialogs' browse buttons open.
#pragma once

#include <wx/string.h>

class wxWindow;

// Opens an open-file dialog captioned `caption` that starts in the folder of
// `current` with its file name and lists all files. True, with the path in
// `chosen`, when the user picked a file.
bool zmChooseRomFile(wxWindow* parent, const wxString& caption, const wxString& current, wxString& chosen);
