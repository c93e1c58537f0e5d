// "Configure Keymap": a picture of the BBC keyboard made of buttons. Clicking
// a key opens "Select keys" to choose the host keys that press it; Load and
// Save switch between the named keymaps and store the edited one by name.
//
// Use: build it on a copy of the configuration's keyboard section and
// ShowModal(). Afterwards, whatever it returned, copy GetKeyboardConfig()
// back (keymaps saved in the dialog are kept even when it is closed without
// further changes), select the keymap that was selected before it opened
// again (the list may have been replaced) and rebuild the Keymap menu.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include "dialogs/zmKeyboardLayout.h"
#include "frontend/zmConfig.h"

class wxButton;

class zmKeymapDialog : public wxDialog {
 public:
  static const int KeyButtonId;
  static const int LoadId;
  static const int SaveId;

  zmKeymapDialog(wxWindow* parent, const zmKeyboardConfig& keyboard);

  // The dialog's keyboard section: its keymap list holds every keymap saved
  // here; its rectangle is taken when the dialog closes.
  const zmKeyboardConfig& GetKeyboardConfig() const { return keyboard_; }
  const Keymap& GetEditedKeymap() const { return edited_; }
  bool IsModified() const { return modified_; }

  struct KeyButton {
    zmKeyLayoutEntry entry;
    wxButton* button = nullptr;
  };
  const std::vector<KeyButton>& GetKeyButtons() const { return keyButtons_; }
  // The first button of a BBC key code, or null.
  wxButton* FindKeyButton(uint8_t bbcCode) const;

 protected:
  // The questions to the user; virtual so that tests can answer instead.
  virtual bool AskYesNo(const wxString& message, const wxString& caption);
  virtual bool ChooseKeymapToLoad(const wxArrayString& names, wxString& chosen);
  virtual bool ChooseSaveName(const wxArrayString& names, const wxString& initialName, wxString& name);
  virtual bool SelectHostKeys(std::vector<int>& hostKeys);

 private:
  void BuildKeyboard(wxWindow* parent, wxSizer* sizer);
  void LoadKeymap(const wxString& name);
  bool ConfirmLosingChanges();
  wxArrayString KeymapNames() const;
  void OnKey(wxCommandEvent& event);
  void OnLoad(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnCloseButton(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  zmKeyboardConfig keyboard_;
  Keymap edited_;
  bool modified_ = false;
  std::vector<KeyButton> keyButtons_;
};
