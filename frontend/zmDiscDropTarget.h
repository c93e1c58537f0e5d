// Disc image files dropped on the status bar's drive fields. A drop of one
// file on the field of a drive that can take a disc is handed to the main
// frame as a zmEVT_DISC_DROPPED event; anything else is refused, and the
// cursor shows during the drag whether a drop would be taken.
#pragma once

#include <wx/dnd.h>

class zmStatusBar;

class zmDiscDropTarget : public wxFileDropTarget {
 public:
  explicit zmDiscDropTarget(zmStatusBar& statusBar) : statusBar_(statusBar) {}

  // The drive whose field holds the point (status-bar coordinates), or -1;
  // a drive holding the second side of its pair's disc takes no drop.
  int DriveAt(wxCoord x, wxCoord y) const;

  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

 private:
  zmStatusBar& statusBar_;
};
