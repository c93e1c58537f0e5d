// "Quickstart".
#include "dialogs/zmQuickstartDialog.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "dialogs/zmDialogPlacement.h"
#include "dialogs/zmRemoveSelected.h"

const int zmQuickstartDialog::AddDirId = wxWindow::NewControlId();
const int zmQuickstartDialog::RemoveDirId = wxWindow::NewControlId();

zmQuickstartDialog::zmQuickstartDialog(wxWindow* parent, const zmQuickstartConfig& quickstart)
    : wxDialog(parent, wxID_ANY, "Quickstart", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      quickstart_(quickstart) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Available &games");
  list_ = new wxListCtrl(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(480, 300),
                         wxLC_LIST | wxLC_SINGLE_SEL);
  box->Add(list_, 1, wxEXPAND | wxALL, 4);
  auto* dirButtons = new wxBoxSizer(wxHORIZONTAL);
  dirButtons->Add(new wxButton(box->GetStaticBox(), AddDirId, "&Add dir..."), 0, wxALL, 4);
  dirButtons->Add(new wxButton(box->GetStaticBox(), RemoveDirId, "&Remove dir..."), 0, wxALL, 4);
  box->Add(dirButtons, 0, wxALIGN_LEFT);
  top->Add(box, 1, wxEXPAND | wxALL, 6);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);
  // Opens at a comfortable size; the list may be made much smaller.
  zmSizeShrinkable(*this, top, *list_, wxSize(240, 120));

  Scan();
  zmPlaceDialog(*this, quickstart_.dialogRect, zmPlacement::PositionAndSize);

  Bind(wxEVT_BUTTON, &zmQuickstartDialog::OnAddDir, this, AddDirId);
  Bind(wxEVT_BUTTON, &zmQuickstartDialog::OnRemoveDir, this, RemoveDirId);
  Bind(wxEVT_BUTTON, &zmQuickstartDialog::OnOk, this, wxID_OK);
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &zmQuickstartDialog::OnActivated, this);
}

bool zmQuickstartDialog::ChooseDirectory(wxString& path) {
  wxDirDialog dialog(this);
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.GetPath();
  return true;
}

bool zmQuickstartDialog::ChooseDirectoriesToRemove(const wxArrayString& paths, wxArrayInt& selections) {
  wxMultiChoiceDialog dialog(this, "Select dir(s) to remove", "Remove dirs", paths);
  dialog.SetSize(200, 150);
  dialog.Centre();
  if (dialog.ShowModal() != wxID_OK) return false;
  selections = dialog.GetSelections();
  return true;
}

namespace {

int wxCALLBACK CompareDisplays(wxIntPtr first, wxIntPtr second, wxIntPtr games) {
  const auto& entries = *reinterpret_cast<const std::vector<zmGameEntry>*>(games);
  return entries[size_t(first)].display.CmpNoCase(entries[size_t(second)].display);
}

}  // namespace

void zmQuickstartDialog::Scan() {
  games_ = zmScanGameDirectories(quickstart_.dirs);
  list_->ClearAll();
  for (size_t i = 0; i < games_.size(); ++i) {
    const long item = list_->InsertItem(long(i), games_[i].display);
    list_->SetItemData(item, long(i));
  }
  list_->SortItems(CompareDisplays, reinterpret_cast<wxIntPtr>(&games_));
}

void zmQuickstartDialog::Accept() {
  const long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (item >= 0 && list_->GetSelectedItemCount() == 1) {
    const zmGameEntry& game = games_[size_t(list_->GetItemData(item))];
    chosen_ = true;
    firstDisc_ = game.file.GetFullPath();
    secondDisc_ = game.doubleSided ? game.secondFile.GetFullPath() : wxString();
  }
  quickstart_.dialogRect = zmGetDialogRect(*this);
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

void zmQuickstartDialog::OnAddDir(wxCommandEvent&) {
  wxString path;
  if (!ChooseDirectory(path)) return;
  const wxFileName dir = wxFileName::DirName(path);
  if (!dir.GetFullPath().empty()) {
    bool listed = false;
    for (const wxFileName& known : quickstart_.dirs) listed = listed || known == dir;
    if (!listed) quickstart_.dirs.push_back(dir);
  }
  Scan();
}

void zmQuickstartDialog::OnRemoveDir(wxCommandEvent&) {
  wxArrayString paths;
  for (const wxFileName& dir : quickstart_.dirs) paths.Add(dir.GetFullPath());
  wxArrayInt selections;
  if (!ChooseDirectoriesToRemove(paths, selections)) return;
  zmRemoveSelected(quickstart_.dirs, std::vector<int>(selections.begin(), selections.end()));
  Scan();
}

void zmQuickstartDialog::OnOk(wxCommandEvent&) { Accept(); }

void zmQuickstartDialog::OnActivated(wxListEvent&) {
  if (list_->GetSelectedItemCount() == 1) Accept();
}
