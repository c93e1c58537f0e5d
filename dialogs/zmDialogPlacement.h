// Placing a configuration dialog from the rectangle stored for it, its
// opening size, and taking the rectangle back when it closes.
#pragma once

#include <wx/gdicmn.h>

#include "frontend/zmConfig.h"

class wxSizer;
class wxTopLevelWindow;
class wxWindow;

enum class zmPlacement {
  PositionOnly,      // the stored x and y; the layout gives the size
  PositionAndSize,   // x, y and the stored width and height (-1 keeps the layout's)
};

// Moves the dialog to the stored rectangle. An unset rectangle, or one whose
// corner lies on no display any more, centres the dialog on its parent.
void zmPlaceDialog(wxTopLevelWindow& dialog, const zmRect& rect, zmPlacement placement);

// The dialog's current position and size.
zmRect zmGetDialogRect(const wxTopLevelWindow& dialog);

// Gives the dialog its sizer `top` and opens it at the size that shows
// everything, while letting the user shrink it until `shrinkable` is only
// `smallest`.
void zmSizeShrinkable(wxTopLevelWindow& dialog, wxSizer* top, wxWindow& shrinkable, const wxSize& smallest);
