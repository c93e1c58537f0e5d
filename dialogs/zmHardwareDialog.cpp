// "Hardware".
#include "dialogs/zmHardwareDialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/zmFileChoice.h"

namespace {

const int browseId = wxWindow::NewControlId();

// The choice's own identifier for a stored one: the machine takes interface
// names in any case, and an empty or unknown name means none.
wxString KnownIdentifier(const wxString& stored) {
  for (const zmDiscInterfaceChoice& choice : zmGetDiscInterfaceChoices())
    if (choice.identifier.CmpNoCase(stored) == 0) return choice.identifier;
  return "none";
}

}  // namespace

zmHardwareDialog::zmHardwareDialog(wxWindow* parent, const zmMiscConfig& misc, const zmRomsConfig& roms)
    : wxDialog(parent, wxID_ANY, "Hardware", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      misc_(misc),
      roms_(roms) {
  misc_.discInterface = KnownIdentifier(misc_.discInterface);

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Disc interface");
  wxWindow* panel = box->GetStaticBox();
  for (const zmDiscInterfaceChoice& choice : zmGetDiscInterfaceChoices()) {
    Row row{choice};
    // One group: turning one button on turns the others off.
    row.radio = new wxRadioButton(panel, wxID_ANY, choice.displayName, wxDefaultPosition, wxDefaultSize,
                                  rows_.empty() ? wxRB_GROUP : 0);
    row.radio->Bind(wxEVT_RADIOBUTTON, &zmHardwareDialog::OnRadio, this);
    box->Add(row.radio, 0, wxALL, 4);
    if (choice.definition) {
      auto* line = new wxBoxSizer(wxHORIZONTAL);
      // Only shows the path: it is chosen with the browse button.
      row.path = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(320, -1), wxTE_READONLY);
      row.browse = new wxButton(panel, browseId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
      line->Add(new wxStaticText(panel, wxID_ANY, "Filing system ROM:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
      line->Add(row.path, 1, wxALIGN_CENTER_VERTICAL);
      line->Add(row.browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
      box->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    }
    rows_.push_back(row);
  }
  top->Add(box, 1, wxEXPAND | wxALL, 6);
  // Which filing system ROM the machine will boot with.
  inUse_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(420, -1),
                            wxST_ELLIPSIZE_MIDDLE);
  top->Add(inUse_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  // Two lines' room, so that the dialog keeps its size as the text changes.
  problem_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(420, -1));
  problem_->SetMinSize(wxSize(420, 2 * problem_->GetCharHeight()));
  top->Add(problem_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* apply = new wxButton(this, wxID_OK, "Apply and hard reset");
  apply->SetDefault();
  buttons->Add(apply, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);

  SetSizerAndFit(top);
  RefreshRows();
  CentreOnParent();

  Bind(wxEVT_BUTTON, &zmHardwareDialog::OnBrowse, this, browseId);
  Bind(wxEVT_BUTTON, &zmHardwareDialog::OnApply, this, wxID_OK);
}

bool zmHardwareDialog::ChooseFile(const wxString& caption, const wxString& current, wxString& chosen) {
  return zmChooseRomFile(this, caption, current, chosen);
}

wxString zmHardwareDialog::GetRomInUseText() const { return inUse_ ? inUse_->GetLabel() : wxString(); }

wxString zmHardwareDialog::GetRomProblemText() const { return problem_ ? problem_->GetLabel() : wxString(); }

void zmHardwareDialog::RefreshRows() {
  for (Row& row : rows_) {
    if (row.path) row.path->ChangeValue(zmFsRomPath(roms_, row.choice.identifier));
    if (row.choice.identifier == misc_.discInterface) row.radio->SetValue(true);
  }
  if (inUse_) inUse_->SetLabel(zmFsRomInUse(roms_, misc_.discInterface));
  if (problem_) {
    problem_->SetLabel(zmFsRomProblem(roms_, misc_.discInterface));
    problem_->Wrap(420);
  }
}

void zmHardwareDialog::OnRadio(wxCommandEvent& event) {
  for (const Row& row : rows_)
    if (row.radio == event.GetEventObject()) misc_.discInterface = row.choice.identifier;
  RefreshRows();
}

void zmHardwareDialog::OnBrowse(wxCommandEvent& event) {
  for (const Row& row : rows_) {
    if (!row.browse || row.browse != event.GetEventObject()) continue;
    wxString& path = zmFsRomPath(roms_, row.choice.identifier);
    wxString chosen;
    if (ChooseFile(wxString::Format("Select ROM for %s", row.choice.displayName), path, chosen)) path = chosen;
    RefreshRows();
    return;
  }
}

void zmHardwareDialog::OnApply(wxCommandEvent&) {
  zmInstallFsRom(roms_, misc_.discInterface);
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
