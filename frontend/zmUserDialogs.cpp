// Message boxes and file dialogs of the main frame's commands.
#include "frontend/zmUserDialogs.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

wxString zmToolkitWildcard(const wxString& wildcard) {
  return wildcard.EndsWith("|") ? wildcard.Left(wildcard.length() - 1) : wildcard;
}

bool zmToolkitDialogs::AskYesNo(const wxString& text, const wxString& caption, bool ownedByFrame) {
  return wxMessageBox(text, caption, wxYES_NO | wxICON_QUESTION, ownedByFrame ? frame_ : nullptr) == wxYES;
}

zmUserDialogs::SaveAnswer zmToolkitDialogs::AskSaveChanges(const wxString& text, const wxString& caption) {
  wxMessageDialog box(frame_, text, caption, wxYES_NO | wxCANCEL | wxICON_QUESTION);
  box.SetYesNoCancelLabels("&Save", "&Discard", "Cancel");
  switch (box.ShowModal()) {
    case wxID_YES: return SaveAnswer::Save;
    case wxID_NO: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
  }
}

bool zmToolkitDialogs::ChooseDisc(const zmDiscRequest& request, wxString& path, int& filterIndex) {
  wxFileDialog dialog(frame_, request.message, request.directory, wxEmptyString, zmToolkitWildcard(request.wildcard),
                      wxFD_OPEN);
  dialog.SetFilterIndex(request.filterIndex);
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.GetPath();
  filterIndex = dialog.GetFilterIndex();
  return true;
}

// An existing file is replaced without asking.
wxString zmToolkitDialogs::ChooseScreenshotPath(const wxString& folder) {
  wxFileDialog dialog(frame_, "Select file", folder, wxEmptyString, "Auto (*.*)|*.*", wxFD_SAVE);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxString zmToolkitDialogs::ChooseStatePath(bool save, const wxString& folder) {
  const wxString filter = "Vorn snapshot (*.vsnap)|*.vsnap";
  if (save)
    return wxFileSelector("Save state", folder, wxEmptyString, "vsnap", filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                          frame_);
  return wxFileSelector("Load state", folder, wxEmptyString, "vsnap", filter, wxFD_OPEN | wxFD_FILE_MUST_EXIST, frame_);
}

wxString zmToolkitDialogs::ChooseVgmPath(const wxString& folder) {
  return wxFileSelector("Save VGM file", folder, wxEmptyString, wxEmptyString,
                        zmToolkitWildcard("Video Game Music file (*.vgm)|*.vgm|"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        frame_);
}

wxString zmToolkitDialogs::ChooseTapePath(const wxString& folder, bool save) {
  if (save)
    return wxFileSelector("Save tape as", folder, wxEmptyString, "uef", "UEF tape image (*.uef)|*.uef",
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT, frame_);
  return wxFileSelector("Load tape", folder, wxEmptyString, wxEmptyString,
                        "Tape images (*.uef;*.csw)|*.uef;*.UEF;*.csw;*.CSW|All files (*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, frame_);
}
