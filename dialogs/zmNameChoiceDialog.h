// Choosing a name, new or one of a list: a text field over a list of the
// existing names. Picking a name that is already listed asks before it is
// used, since the caller will overwrite what has that name.
//
// Use: ShowModal(); on wxID_OK read GetResultName(), which is empty when
// nothing is to be done (nothing typed, or the overwrite was refused).
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxListBox;
class wxTextCtrl;

class zmNameChoiceDialog : public wxDialog {
 public:
  zmNameChoiceDialog(wxWindow* parent, const wxArrayString& names, const wxString& caption,
                     const wxString& message, const wxString& initialName);

  const wxString& GetResultName() const { return result_; }
  wxTextCtrl* GetText() const { return text_; }
  wxListBox* GetList() const { return list_; }

 protected:
  // The overwrite question; virtual so that tests can answer instead.
  virtual bool AskYesNo(const wxString& message, const wxString& caption);

 private:
  void OnSelect(wxCommandEvent& event);
  void OnDoubleClick(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  wxTextCtrl* text_ = nullptr;
  wxListBox* list_ = nullptr;
  wxString result_;
};
