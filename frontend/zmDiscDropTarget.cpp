// The drop target of the status bar's drive fields.
#include "frontend/zmDiscDropTarget.h"

#include "frontend/zmStatusBar.h"
#include "machine/bbcDisc.h"

int zmDiscDropTarget::DriveAt(wxCoord x, wxCoord y) const {
  for (int drive = 0; drive < zmStatusDriveCount; ++drive) {
    if (!statusBar_.DriveRect(drive).Contains(x, y)) continue;
    return bbcDisc::GetStatus(drive) == 3 ? -1 : drive;
  }
  return -1;
}

wxDragResult zmDiscDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult) {
  return DriveAt(x, y) >= 0 ? wxDragCopy : wxDragNone;
}

// The load runs after the drop has finished: it may ask questions, and a
// modal loop inside the toolkit's drop callback would keep the program the
// file came from waiting.
bool zmDiscDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) {
  const int drive = DriveAt(x, y);
  if (files.size() != 1 || drive < 0) return false;
  auto* dropped = new wxCommandEvent(zmEVT_DISC_DROPPED, statusBar_.GetId());
  dropped->SetEventObject(&statusBar_);
  dropped->SetString(files[0]);
  dropped->SetInt(drive);
  statusBar_.GetEventHandler()->QueueEvent(dropped);
  return true;
}
