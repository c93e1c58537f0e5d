// "Configure Keymap".
#include "dialogs/zmKeymapDialog.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "dialogs/zmDialogPlacement.h"
#include "dialogs/zmKeyListEdit.h"
#include "dialogs/zmKeymapList.h"
#include "dialogs/zmNameChoiceDialog.h"
#include "dialogs/zmSelectKeysDialog.h"

const int zmKeymapDialog::KeyButtonId = wxWindow::NewControlId();
const int zmKeymapDialog::LoadId = wxWindow::NewControlId();
const int zmKeymapDialog::SaveId = wxWindow::NewControlId();

zmKeymapDialog::zmKeymapDialog(wxWindow* parent, const zmKeyboardConfig& keyboard)
    : wxDialog(parent, wxID_ANY, "Configure Keymap", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      keyboard_(keyboard) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Vorn Keys");
  auto* scrolled = new wxScrolledWindow(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxHSCROLL | wxVSCROLL);
  auto* rows = new wxBoxSizer(wxVERTICAL);
  BuildKeyboard(scrolled, rows);
  scrolled->SetSizer(rows);
  scrolled->SetScrollRate(zmKeyUnitPixels, zmKeyHeightPixels);
  scrolled->SetMinSize(rows->GetMinSize());
  box->Add(scrolled, 1, wxEXPAND | wxALL, 2);
  top->Add(box, 1, wxEXPAND | wxALL, 6);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, LoadId, "&Load..."), 0, wxALL, 4);
  buttons->Add(new wxButton(this, SaveId, "&Save..."), 0, wxALL, 4);
  auto* close = new wxButton(this, wxID_CLOSE, "&Close");
  close->SetDefault();
  buttons->Add(close, 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 4);
  SetSizerAndFit(top);
  // Escape asks to close, through the same confirmation.
  SetEscapeId(wxID_CLOSE);

  LoadKeymap(keyboard_.selectedKeymap);
  zmPlaceDialog(*this, keyboard_.dialogRect, zmPlacement::PositionOnly);

  Bind(wxEVT_BUTTON, &zmKeymapDialog::OnKey, this, KeyButtonId);
  Bind(wxEVT_BUTTON, &zmKeymapDialog::OnLoad, this, LoadId);
  Bind(wxEVT_BUTTON, &zmKeymapDialog::OnSave, this, SaveId);
  Bind(wxEVT_BUTTON, &zmKeymapDialog::OnCloseButton, this, wxID_CLOSE);
  Bind(wxEVT_CLOSE_WINDOW, &zmKeymapDialog::OnClose, this);
}

void zmKeymapDialog::BuildKeyboard(wxWindow* parent, wxSizer* sizer) {
  // Two lines of legend must fit a 32-pixel key.
  wxFont font = parent->GetFont();
  font.SetPixelSize(wxSize(0, 10));
  for (const zmKeyboardRow& layoutRow : zmGetKeyboardLayout()) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const zmKeyLayoutEntry& entry : layoutRow) {
      const wxSize size(entry.width * zmKeyUnitPixels, zmKeyHeightPixels);
      auto* button = new wxButton(parent, KeyButtonId, wxString::FromUTF8(zmKeyButtonLabel(entry)), wxDefaultPosition,
                                  size, wxBU_EXACTFIT);
      button->SetFont(font);
      button->SetMinSize(size);
      button->SetMaxSize(size);
      if (entry.IsBlank()) button->Disable();
      row->Add(button, 0);
      keyButtons_.push_back({entry, button});
    }
    sizer->Add(row, 0);
  }
}

wxButton* zmKeymapDialog::FindKeyButton(uint8_t bbcCode) const {
  for (const KeyButton& key : keyButtons_)
    if (!key.entry.IsBlank() && zmKeyLayoutCode(key.entry) == bbcCode) return key.button;
  return nullptr;
}

bool zmKeymapDialog::AskYesNo(const wxString& message, const wxString& caption) {
  return wxMessageBox(message, caption, wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

bool zmKeymapDialog::ChooseKeymapToLoad(const wxArrayString& names, wxString& chosen) {
  wxSingleChoiceDialog dialog(this, "Select keymap to load", "Load keymap", names);
  dialog.SetSize(200, 150);
  dialog.CentreOnParent();
  if (dialog.ShowModal() != wxID_OK) return false;
  chosen = dialog.GetStringSelection();
  return true;
}

bool zmKeymapDialog::ChooseSaveName(const wxArrayString& names, const wxString& initialName, wxString& name) {
  zmNameChoiceDialog dialog(this, names, "Save keymap", wxEmptyString, initialName);
  if (dialog.ShowModal() != wxID_OK) return false;
  name = dialog.GetResultName();
  return true;
}

bool zmKeymapDialog::SelectHostKeys(std::vector<int>& hostKeys) {
  zmSelectKeysDialog dialog(this, hostKeys);
  if (dialog.ShowModal() != wxID_OK) return false;
  hostKeys = dialog.GetHostKeys();
  return true;
}

void zmKeymapDialog::LoadKeymap(const wxString& name) {
  int index = zmFindKeymap(keyboard_.keymaps, name);
  // The selected name always names a keymap once the frame has selected
  // one; should it not, show the keymap that selection would pick.
  if (index < 0 && !keyboard_.keymaps.empty()) index = 0;
  edited_ = index >= 0 ? keyboard_.keymaps[size_t(index)] : Keymap();
  modified_ = false;
  SetTitle("Configure Keymap " + edited_.name);
}

bool zmKeymapDialog::ConfirmLosingChanges() {
  return !modified_ || AskYesNo("You will lose your changes if you do this.\n\nAre you sure?", "Are you sure?");
}

wxArrayString zmKeymapDialog::KeymapNames() const {
  wxArrayString names;
  for (const Keymap& keymap : keyboard_.keymaps) names.Add(keymap.name);
  return names;
}

void zmKeymapDialog::OnKey(wxCommandEvent& event) {
  for (const KeyButton& key : keyButtons_) {
    if (key.button != event.GetEventObject() || key.entry.IsBlank()) continue;
    std::vector<int>& stored = edited_.keys[zmKeyLayoutCode(key.entry)];
    std::vector<int> selected = stored;
    if (!SelectHostKeys(selected)) return;
    if (zmStoreSelectedKeys(stored, std::move(selected))) modified_ = true;
    return;
  }
}

void zmKeymapDialog::OnLoad(wxCommandEvent&) {
  if (!ConfirmLosingChanges()) return;
  wxString name;
  if (ChooseKeymapToLoad(KeymapNames(), name)) LoadKeymap(name);
}

void zmKeymapDialog::OnSave(wxCommandEvent&) {
  wxString name;
  if (!ChooseSaveName(KeymapNames(), edited_.name, name) || name.empty()) return;
  if (!IsStorableKeymapName(name)) {
    wxLogWarning("\"%s\" cannot be a keymap name: it may not be blank at either end or hold \"/\".", name);
    return;
  }
  LoadKeymap(zmSaveKeymapAs(keyboard_.keymaps, edited_, name));
}

void zmKeymapDialog::OnCloseButton(wxCommandEvent&) { Close(); }

void zmKeymapDialog::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !ConfirmLosingChanges()) {
    event.Veto();
    return;
  }
  keyboard_.dialogRect = zmGetDialogRect(*this);
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}
