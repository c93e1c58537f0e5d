// The file dialog that the ROMs and Hardware dialogs' browse buttons open.
#include "dialogs/zmFileChoice.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

bool zmChooseRomFile(wxWindow* parent, const wxString& caption, const wxString& current, wxString& chosen) {
  const wxFileName start(current);
  // "*" rather than "*.*": on this platform "*.*" would hide files without
  // an extension, as ROM images often are.
  wxFileDialog dialog(parent, caption, start.GetPath(), start.GetFullName(), "All files|*",
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  chosen = dialog.GetPath();
  return true;
}
