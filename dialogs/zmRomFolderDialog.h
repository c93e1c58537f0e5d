// "ROM images needed": the first start's question. The BBC cannot start
// without its ROM images, which Vorn does not include; the user picks the
// folder that holds them, the dialog says what it recognised there (by
// contents, whatever the files are called) and "Use these ROMs" hands the
// model B set back. The images stay where they are.
//
// Use: ShowModal(); on wxID_OK put GetChoice() into the settings with
// zmUseRomChoice. Cancel ("Not now") leaves the settings as they were.
#pragma once

#include <wx/dialog.h>

#include "media/zmKnownRoms.h"

class wxButton;
class wxTextCtrl;

class zmRomFolderDialog : public wxDialog {
 public:
  explicit zmRomFolderDialog(wxWindow* parent);

  const zmRomChoice& GetChoice() const { return choice_; }
  // What the folder's search found, as shown.
  wxString GetFoundText() const;
  wxButton* GetUseButton() const { return use_; }

  // Looks for ROM images in `folder` and shows what it found: what the
  // "Choose folder..." button does with the folder the user picked, and the
  // way tests choose one.
  void ScanFolder(const wxString& folder);

 protected:
  // Asks for the folder; virtual so that tests can answer instead.
  virtual bool ChooseFolder(const wxString& current, wxString& chosen);

 private:
  void OnChoose(wxCommandEvent& event);

  wxTextCtrl* folder_ = nullptr;
  wxTextCtrl* found_ = nullptr;
  wxButton* use_ = nullptr;
  zmRomChoice choice_;
};
