// "ROM images needed".
#include "dialogs/zmRomFolderDialog.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "dialogs/zmRomFolder.h"

namespace {

const int chooseId = wxWindow::NewControlId();

const char* const explanation =
    "The BBC Micro needs the images of its ROM chips to start: the OS 1.20, BBC BASIC II and, for discs, "
    "a disc filing system (Acorn 1770 DFS 2.26 or Opus Challenger DFS 1.03). They are Acorn's and Opus's "
    "and do not come with Vorn.\n\n"
    "Choose the folder that holds them. Vorn recognises them by their contents, whatever the files are "
    "called, and uses them where they are.";

}  // namespace

zmRomFolderDialog::zmRomFolderDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "ROM images needed", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* text = new wxStaticText(this, wxID_ANY, explanation);
  text->Wrap(520);
  top->Add(text, 0, wxALL, 10);

  auto* line = new wxBoxSizer(wxHORIZONTAL);
  // Only shows the folder: it is chosen with the button.
  folder_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(360, -1), wxTE_READONLY);
  line->Add(new wxStaticText(this, wxID_ANY, "Folder:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  line->Add(folder_, 1, wxALIGN_CENTER_VERTICAL);
  auto* choose = new wxButton(this, chooseId, "&Choose folder...");
  line->Add(choose, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  top->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

  found_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(560, 140),
                          wxTE_MULTILINE | wxTE_READONLY);
  top->Add(found_, 1, wxEXPAND | wxALL, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  use_ = new wxButton(this, wxID_OK, "&Use these ROMs");
  use_->Disable();  // until a folder with an OS ROM is chosen
  buttons->Add(use_, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Not now"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 6);

  // RETURN chooses the folder until there is a set to use.
  choose->SetDefault();
  choose->SetFocus();
  SetSizerAndFit(top);
  CentreOnScreen();
  Bind(wxEVT_BUTTON, &zmRomFolderDialog::OnChoose, this, chooseId);
}

wxString zmRomFolderDialog::GetFoundText() const { return found_->GetValue(); }

bool zmRomFolderDialog::ChooseFolder(const wxString& current, wxString& chosen) {
  wxDirDialog dialog(this, "Choose the folder of the BBC's ROM images", current.empty() ? wxGetHomeDir() : current,
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  chosen = dialog.GetPath();
  return true;
}

void zmRomFolderDialog::OnChoose(wxCommandEvent&) {
  wxString chosen;
  if (ChooseFolder(folder_->GetValue(), chosen)) ScanFolder(chosen);
}

void zmRomFolderDialog::ScanFolder(const wxString& folder) {
  folder_->ChangeValue(folder);
  const zmRomFolderScan scan = zmScanRomFolder(std::filesystem::path(static_cast<const char*>(folder.fn_str())));
  choice_ = zmChooseRoms(scan.found);
  wxString text = zmDescribeRomFolder(folder, scan, choice_);
  if (scan.found.empty() && scan.unknown.empty() && scan.error.empty()) text = "No ROM images here.\n" + text;
  found_->ChangeValue(text);
  // Without an OS the machine cannot start, so there is nothing to use.
  use_->Enable(!choice_.os.empty());
  if (use_->IsEnabled()) {
    use_->SetDefault();
    use_->SetFocus();
  }
}
