// The child window of the main frame in which the host display shows the
// emulated screen. It is never erased by the toolkit (the picture would
// flicker), and it hands right clicks to the frame, which opens its popup menu.
#pragma once

#include <wx/window.h>

class zmDisplayWindow : public wxWindow {
 public:
  explicit zmDisplayWindow(wxWindow* parent);

 private:
  void OnEraseBackground(wxEraseEvent& event);
  void OnRightUp(wxMouseEvent& event);

  wxDECLARE_EVENT_TABLE();
};
