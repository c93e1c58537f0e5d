// Choosing a name, new or one of a list.
#include "dialogs/zmNameChoiceDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

zmNameChoiceDialog::zmNameChoiceDialog(wxWindow* parent, const wxArrayString& names, const wxString& caption,
                                       const wxString& message, const wxString& initialName)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  if (!message.empty()) top->Add(new wxStaticText(this, wxID_ANY, message), 0, wxALL, 6);
  text_ = new wxTextCtrl(this, wxID_ANY, initialName);
  top->Add(text_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(240, 160), names, wxLB_SORT | wxLB_SINGLE);
  top->Add(list_, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 4);
  SetSizerAndFit(top);
  CentreOnParent();

  const int initial = list_->FindString(initialName);
  if (initial != wxNOT_FOUND) list_->SetSelection(initial);

  list_->Bind(wxEVT_LISTBOX, &zmNameChoiceDialog::OnSelect, this);
  list_->Bind(wxEVT_LISTBOX_DCLICK, &zmNameChoiceDialog::OnDoubleClick, this);
  Bind(wxEVT_BUTTON, &zmNameChoiceDialog::OnOk, this, wxID_OK);
}

bool zmNameChoiceDialog::AskYesNo(const wxString& message, const wxString& caption) {
  return wxMessageBox(message, caption, wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

void zmNameChoiceDialog::OnSelect(wxCommandEvent&) {
  const int selection = list_->GetSelection();
  if (selection != wxNOT_FOUND) text_->SetValue(list_->GetString(selection));
}

void zmNameChoiceDialog::OnDoubleClick(wxCommandEvent& event) {
  OnSelect(event);
  OnOk(event);
}

void zmNameChoiceDialog::OnOk(wxCommandEvent&) {
  const wxString text = text_->GetValue();
  // The list matches names without regard to case, as the INI file's groups do.
  if (list_->FindString(text) != wxNOT_FOUND) {
    if (AskYesNo(wxString::Format("Are you sure you want to overwrite\n\"%s\"?", text), "Overwrite?")) result_ = text;
  } else {
    result_ = text;
  }
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
