// "Hardware": the disc interface of the emulated machine and, for each
// interface, the image file of its filing system ROM. Its one way to accept,
// "Apply and hard reset", also puts the chosen interface's filing system ROM
// into the sideways slot kept for it (one is found when none is kept). The
// dialog says which ROM that is and, when the machine will not boot it (no
// ROM, one it cannot read, one for another interface), why not.
//
// Use: build it on the configuration's misc and ROM sections and ShowModal().
// On wxID_OK copy GetMiscConfig() and GetRomsConfig() back and set the
// machine up again from the configuration (ROMs reloaded, interface rebuilt,
// hard reset). Cancel changes nothing.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "dialogs/zmDiscInterfaceChoice.h"
#include "frontend/zmConfig.h"

class wxButton;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class zmHardwareDialog : public wxDialog {
 public:
  zmHardwareDialog(wxWindow* parent, const zmMiscConfig& misc, const zmRomsConfig& roms);

  // The edited sections; complete once the dialog has ended with wxID_OK.
  const zmMiscConfig& GetMiscConfig() const { return misc_; }
  const zmRomsConfig& GetRomsConfig() const { return roms_; }

  struct Row {
    zmDiscInterfaceChoice choice;
    wxRadioButton* radio = nullptr;
    wxTextCtrl* path = nullptr;   // null for "None"
    wxButton* browse = nullptr;   // null for "None"
  };
  const std::vector<Row>& GetRows() const { return rows_; }
  // The line that says which filing system ROM will be used, and the one
  // that says why it will not boot (empty when nothing stands in its way).
  wxString GetRomInUseText() const;
  wxString GetRomProblemText() const;

 protected:
  // Asks for a ROM image file; virtual so that tests can answer instead.
  virtual bool ChooseFile(const wxString& caption, const wxString& current, wxString& chosen);

 private:
  void RefreshRows();
  void OnRadio(wxCommandEvent& event);
  void OnBrowse(wxCommandEvent& event);
  void OnApply(wxCommandEvent& event);

  zmMiscConfig misc_;
  zmRomsConfig roms_;
  std::vector<Row> rows_;
  wxStaticText* inUse_ = nullptr;
  wxStaticText* problem_ = nullptr;
};
