// The snapshot commands of the File menu: save and load a state through a
// file dialog, and the quick slot beside the INI file.
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>

#include "frontend/zmFileHelpers.h"
#include "frontend/zmMainFrame.h"
#include "frontend/zmOutOfMemory.h"
#include "frontend/zmStatusBar.h"
#include "host/hostTimer.h"
#include "machine/bbcFdc.h"
#include "machine/bbcMachine.h"
#include "machine/bbcSnapshot.h"
#include "media/zmFileReplace.h"
#include "media/zmSnapshotFile.h"

void zmMainFrame::OnSaveState(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  const wxString path =
      zmChosenSavePath(dialogs_->ChooseStatePath(true, config_.misc.stateFolder), "vsnap", config_.misc.stateFolder);
  if (!path.empty()) SaveStateFile(path);
}

void zmMainFrame::OnLoadState(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  const wxString path = dialogs_->ChooseStatePath(false, config_.misc.stateFolder);
  if (path.empty()) return;
  config_.misc.stateFolder = wxFileName(path).GetPath();
  LoadStateFile(path);
}

void zmMainFrame::OnQuickSaveState(wxCommandEvent&) { SaveStateFile(quickStatePath_); }

void zmMainFrame::OnQuickLoadState(wxCommandEvent&) {
  if (!wxFileName::FileExists(quickStatePath_)) {
    if (statusBar_) statusBar_->ShowNote("No quick save");
    return;
  }
  LoadStateFile(quickStatePath_);
}

bool zmMainFrame::SaveStateFile(const wxString& path) {
  std::vector<uint8_t> bytes;
  bbcSnapshot::Save(bytes, &loop_);
  std::string why;
  if (!zmReplaceFile(path.utf8_string(), bytes, why)) {
    wxLogError("Failed to save state to \"%s\"\n(%s)", path, wxString::FromUTF8(why));
    if (statusBar_) statusBar_->ShowNote("State not saved");
    return false;
  }
  wxLogVerbose("State saved to \"%s\"", path);
  if (statusBar_) statusBar_->ShowNote("State saved");
  return true;
}

bool zmMainFrame::LoadStateFile(const wxString& path) {
  std::string error;
  const auto load = [&] {
    std::vector<uint8_t> bytes;
    return zmReadSnapshotFile(path.utf8_string(), bytes, error) && bbcSnapshot::Load(bytes, &loop_, error);
  };
  if (!zmLoadWithinMemory(path, load)) {
    if (!error.empty()) wxLogError("Cannot load state from \"%s\":\n%s", path, wxString::FromUTF8(error));
    if (statusBar_) statusBar_->ShowNote("State not loaded");
    return false;
  }
  // The machine is now the snapshot's: its model and interface become the
  // configuration's, and the drives know which files their discs came from.
  const bbcFdcInterface* fdc = bbcFdc::Installed();
  config_.misc.model = bbcMachine::Model() == bbcModel::BPlus ? "b+" : "b";
  config_.misc.discInterface = fdc ? fdc->identifier : "none";
  machineConfig_.model = bbcMachine::Model();
  machineConfig_.discInterface = config_.misc.discInterface.utf8_string();
  drives_.AdoptRestoredDiscs();
  speedLimiter_.Restart(HostTimer_GetCounter());
  UpdateUi();
  wxLogVerbose("State loaded from \"%s\"", path);
  if (statusBar_) statusBar_->ShowNote("State loaded");
  return true;
}
