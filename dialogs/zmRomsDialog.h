// "Configure ROMs": the image file and RAM flag of each of the sixteen
// sideways slots, the slot that takes the filing system ROM, and the OS ROM.
// It edits settings only; ROMs are loaded when the machine is set up again.
//
// Use: build it on the configuration's ROM section and ShowModal(). On
// wxID_OK or ApplyAndReset copy GetRomsConfig() back; on ApplyAndReset also
// set the machine up again from the configuration. Cancel changes nothing.
#pragma once

#include <array>

#include <wx/dialog.h>

#include "frontend/zmConfig.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class zmRomsDialog : public wxDialog {
 public:
  // The return code of "&Apply and Reset".
  static constexpr int ApplyAndReset = wxID_APPLY;
  // The row of the OS ROM among the browse rows.
  static constexpr int OsRow = zmRomSlotCount;

  zmRomsDialog(wxWindow* parent, const zmRomsConfig& roms);

  // The edited section; complete once the dialog has ended with wxID_OK or
  // ApplyAndReset.
  const zmRomsConfig& GetRomsConfig() const { return roms_; }

  struct Row {
    wxTextCtrl* path = nullptr;
    wxButton* browse = nullptr;
    wxCheckBox* ram = nullptr;     // slot rows only
    wxRadioButton* fs = nullptr;   // slot rows only
  };
  // Slot 0 to 15, or OsRow.
  const Row& GetRow(int row) const { return rows_[size_t(row)]; }

 protected:
  // Asks for a ROM image file; virtual so that tests can answer instead.
  virtual bool ChooseFile(const wxString& caption, const wxString& current, wxString& chosen);

 private:
  void FillControls();
  void TakeValues();
  int CheckedFsSlot() const;
  void OnBrowse(wxCommandEvent& event);
  void OnEnd(wxCommandEvent& event);

  zmRomsConfig roms_;
  std::array<Row, zmRomSlotCount + 1> rows_;
  wxRadioButton* noFsSlot_ = nullptr;
};
