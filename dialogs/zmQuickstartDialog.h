// "Quickstart": every disc image found under the game directories, listed by
// name; choosing one gives the caller the image (both sides of a recognised
// pair) to mount and boot. The directories are edited here too.
//
// Use: build it on the configuration's Quickstart section (it scans at once)
// and ShowModal(). On wxID_OK copy GetQuickstartConfig() back (directories
// and rectangle); then, if IsGameChosen(), mount GetFirstDisc() in drive 0
// and, when GetSecondDisc() is not empty and the first mount worked, it in
// drive 2; when every mount worked set the autoboot flag and hard reset.
// Cancel changes nothing, not even the directory list.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "dialogs/zmQuickstartScan.h"
#include "frontend/zmConfig.h"

class wxArrayInt;
class wxArrayString;
class wxListCtrl;
class wxListEvent;

class zmQuickstartDialog : public wxDialog {
 public:
  static const int AddDirId;
  static const int RemoveDirId;

  zmQuickstartDialog(wxWindow* parent, const zmQuickstartConfig& quickstart);

  // The edited section; its rectangle is taken when the dialog ends with OK.
  const zmQuickstartConfig& GetQuickstartConfig() const { return quickstart_; }
  bool IsGameChosen() const { return chosen_; }
  const wxString& GetFirstDisc() const { return firstDisc_; }
  const wxString& GetSecondDisc() const { return secondDisc_; }

  // The list showing the games of the last scan.
  wxListCtrl* GetList() const { return list_; }

 protected:
  // The questions to the user; virtual so that tests can answer instead.
  virtual bool ChooseDirectory(wxString& path);
  virtual bool ChooseDirectoriesToRemove(const wxArrayString& paths, wxArrayInt& selections);

 private:
  void Scan();
  void Accept();
  void OnAddDir(wxCommandEvent& event);
  void OnRemoveDir(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnActivated(wxListEvent& event);

  zmQuickstartConfig quickstart_;
  std::vector<zmGameEntry> games_;
  wxListCtrl* list_ = nullptr;
  bool chosen_ = false;
  wxString firstDisc_;
  wxString secondDisc_;
};
