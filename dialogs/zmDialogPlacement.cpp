// Placing a configuration dialog from the rectangle stored for it, and its
// opening size.
#include "dialogs/zmDialogPlacement.h"

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

void zmPlaceDialog(wxTopLevelWindow& dialog, const zmRect& rect, zmPlacement placement) {
  // A little inside the corner, where the title bar is: that must be on a
  // display for the user to be able to move the dialog.
  if (!rect.IsSaved() || wxDisplay::GetFromPoint(wxPoint(rect.x + 8, rect.y + 8)) == wxNOT_FOUND) {
    dialog.CentreOnParent();
    return;
  }
  wxSize size = dialog.GetSize();
  if (placement == zmPlacement::PositionAndSize) {
    if (rect.width >= 0) size.x = rect.width;
    if (rect.height >= 0) size.y = rect.height;
  }
  dialog.SetSize(rect.x, rect.y, size.x, size.y, wxSIZE_ALLOW_MINUS_ONE);
}

zmRect zmGetDialogRect(const wxTopLevelWindow& dialog) {
  const wxRect r = dialog.GetRect();
  return {r.x, r.y, r.width, r.height};
}

void zmSizeShrinkable(wxTopLevelWindow& dialog, wxSizer* top, wxWindow& shrinkable, const wxSize& smallest) {
  dialog.SetSizer(top);
  const wxSize fullSize = top->ComputeFittingWindowSize(&dialog);
  shrinkable.SetMinSize(smallest);
  dialog.SetMinSize(top->ComputeFittingWindowSize(&dialog));
  dialog.SetSize(fullSize);
}
