// "Configure ROMs".
#include "dialogs/zmRomsDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "dialogs/zmDialogPlacement.h"
#include "dialogs/zmFileChoice.h"

namespace {

const int browseId = wxWindow::NewControlId();

int RowPitch(const wxSize& rowsSize) { return rowsSize.y / zmRomSlotCount; }

}  // namespace

zmRomsDialog::zmRomsDialog(wxWindow* parent, const zmRomsConfig& roms)
    : wxDialog(parent, wxID_ANY, "Configure ROMs", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      roms_(roms) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, "These options will not take effect unless \"Reset (Apply)\" is used."),
           0, wxALL, 6);

  auto* slotsBox = new wxStaticBoxSizer(wxVERTICAL, this, "Paged ROMs");
  auto* scrolled = new wxScrolledWindow(slotsBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxHSCROLL | wxVSCROLL);
  scrolled->SetScrollRate(1, 1);
  // The FS buttons form one group, so that turning one on turns the others
  // off; this hidden member of the group is on when none of them is.
  noFsSlot_ = new wxRadioButton(scrolled, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  noFsSlot_->Hide();
  auto* slotRows = new wxBoxSizer(wxVERTICAL);
  for (int slot = zmRomSlotCount - 1; slot >= 0; --slot) {
    zmRomSlot& romSlot = roms_.slots[size_t(slot)];
    Row& row = rows_[size_t(slot)];
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(scrolled, wxID_ANY, wxString::Format("%X", unsigned(slot)));
    label->SetMinSize(wxSize(label->GetTextExtent("W").x + 4, -1));
    row.path = new wxTextCtrl(scrolled, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              wxTextValidator(wxFILTER_NONE, &romSlot.path));
    row.browse = new wxButton(scrolled, browseId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    row.ram = new wxCheckBox(scrolled, wxID_ANY, "RAM", wxDefaultPosition, wxDefaultSize, 0,
                             wxGenericValidator(&romSlot.ram));
    row.fs = new wxRadioButton(scrolled, wxID_ANY, "FS");
    line->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    line->Add(row.path, 1, wxALIGN_CENTER_VERTICAL);
    line->Add(row.browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    line->Add(row.ram, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    line->Add(row.fs, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    slotRows->Add(line, 0, wxEXPAND | wxBOTTOM, 2);
  }
  scrolled->SetSizer(slotRows);
  const wxSize rowsSize = slotRows->GetMinSize();
  scrolled->SetMinSize(wxSize(std::max(rowsSize.x, 460), rowsSize.y));
  slotsBox->Add(scrolled, 1, wxEXPAND);
  top->Add(slotsBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

  Row& os = rows_[OsRow];
  auto* osLine = new wxBoxSizer(wxHORIZONTAL);
  os.path = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                           wxTextValidator(wxFILTER_NONE, &roms_.osPath));
  os.browse = new wxButton(this, browseId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  osLine->Add(new wxStaticText(this, wxID_ANY, "OS ROM"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  osLine->Add(os.path, 1, wxALIGN_CENTER_VERTICAL);
  osLine->Add(os.browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
  top->Add(osLine, 0, wxEXPAND | wxALL, 6);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, ApplyAndReset, "&Apply and Reset"), 0, wxALL, 4);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);

  // Open showing every row, but let the user shrink the list to scroll it.
  zmSizeShrinkable(*this, top, *scrolled, wxSize(scrolled->GetMinSize().x, 4 * RowPitch(rowsSize)));
  FillControls();
  zmPlaceDialog(*this, roms_.dialogRect, zmPlacement::PositionAndSize);

  Bind(wxEVT_BUTTON, &zmRomsDialog::OnBrowse, this, browseId);
  Bind(wxEVT_BUTTON, &zmRomsDialog::OnEnd, this, wxID_OK);
  Bind(wxEVT_BUTTON, &zmRomsDialog::OnEnd, this, ApplyAndReset);
}

bool zmRomsDialog::ChooseFile(const wxString& caption, const wxString& current, wxString& chosen) {
  return zmChooseRomFile(this, caption, current, chosen);
}

void zmRomsDialog::FillControls() {
  TransferDataToWindow();
  const bool fsSlotShown = roms_.fsSlot >= 0 && roms_.fsSlot < zmRomSlotCount;
  (fsSlotShown ? rows_[size_t(roms_.fsSlot)].fs : noFsSlot_)->SetValue(true);
}

void zmRomsDialog::TakeValues() {
  TransferDataFromWindow();
  roms_.fsSlot = CheckedFsSlot();
}

int zmRomsDialog::CheckedFsSlot() const {
  for (int slot = 0; slot < zmRomSlotCount; ++slot)
    if (rows_[size_t(slot)].fs->GetValue()) return slot;
  return -1;
}

void zmRomsDialog::OnBrowse(wxCommandEvent& event) {
  int row = 0;
  while (row <= OsRow && rows_[size_t(row)].browse != event.GetEventObject()) ++row;
  if (row > OsRow) return;
  wxString& path = row == OsRow ? roms_.osPath : roms_.slots[size_t(row)].path;
  // Keep what was typed in the other rows and the FS choice: the refill
  // below would otherwise put the section's old values back.
  TakeValues();
  const wxString caption = row == OsRow ? wxString("Select OS ROM") : wxString::Format("Select ROM for slot %u", unsigned(row));
  wxString chosen;
  if (!ChooseFile(caption, path, chosen)) return;
  path = chosen;
  FillControls();
}

void zmRomsDialog::OnEnd(wxCommandEvent& event) {
  roms_.dialogRect = zmGetDialogRect(*this);
  TakeValues();
  SetReturnCode(event.GetId());
  EndDialog(event.GetId());
}
