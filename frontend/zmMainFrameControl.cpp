// The Special menu's run control (Pause, Break, Fast forward) and Edit >
// Paste, which types the clipboard's text through the typist the runner's
// --type uses.
#include <string>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>

#include "frontend/zmCommandIds.h"
#include "frontend/zmMainFrame.h"
#include "frontend/zmMenus.h"
#include "frontend/zmStatusBar.h"
#include "host/hostTimer.h"
#include "machine/bbcMachine.h"
#include "machine/bbcState.h"

void zmMainFrame::BindControlCommands() {
  Bind(wxEVT_MENU, &zmMainFrame::OnPause, this, zmID_PAUSE);
  Bind(wxEVT_MENU, &zmMainFrame::OnBreak, this, zmID_BREAK);
  Bind(wxEVT_MENU, &zmMainFrame::OnFastForward, this, zmID_FAST_FORWARD);
  Bind(wxEVT_MENU, &zmMainFrame::OnPaste, this, zmID_PASTE);
  Bind(wxEVT_MENU, &zmMainFrame::OnKeysByCharacter, this, zmID_KEYS_BY_CHARACTER);
  Bind(wxEVT_MENU, &zmMainFrame::OnJoystickDialog, this, zmID_JOYSTICK_DIALOG);
  Bind(wxEVT_MENU, &zmMainFrame::OnRecentDisc, this, zmID_RECENT_FIRST, zmID_RECENT_LAST);
  Bind(zmEVT_DISC_DROPPED, &zmMainFrame::OnDiscDropped, this, zmID_PICTURE_DROP);
}

// Held still, the machine runs no slice and the sound stops looping; the
// status bar says so at once, as the status update runs only with slices.
void zmMainFrame::OnPause(wxCommandEvent&) {
  paused_ = !paused_;
  ModalBackground();
  if (menus_) menus_->SetRunState(paused_, fastForwardToggled_);
  if (statusBar_) statusBar_->SetSpeed(0.0f, paused_, loop_.fastForward);
  // The limiter starts afresh: the pause is not time the machine owes.
  speedLimiter_.Restart(HostTimer_GetCounter());
  cyclesAtLastStatus_ = bbcCycles;
  lastStatusTime_ = zmTickCountMs();
}

void zmMainFrame::OnBreak(wxCommandEvent&) { bbcMachine::Break(); }

void zmMainFrame::OnFastForward(wxCommandEvent&) {
  fastForwardToggled_ = !fastForwardToggled_;
  if (menus_) menus_->SetRunState(paused_, fastForwardToggled_);
}

void zmMainFrame::OnKeysByCharacter(wxCommandEvent&) {
  config_.keyboard.byCharacter = !config_.keyboard.byCharacter;
  charKeys_.ReleaseAll();
  UpdateUi();
}

void zmMainFrame::OnPaste(wxCommandEvent&) {
  wxString text;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
      if (wxTheClipboard->GetData(data)) text = data.GetText();
    wxTheClipboard->Close();
  }
  if (text.empty()) {
    wxLogMessage("Paste: the clipboard holds no text");
    return;
  }
  PasteText(text);
}

bool zmMainFrame::PasteText(const wxString& text) {
  std::string error;
  const wxScopedCharBuffer utf8 = text.utf8_str();
  if (!typist_.SetText(std::string_view(utf8.data(), utf8.length()), &error)) {
    wxLogError("Paste: %s", wxString::FromUTF8(error));
    return false;
  }
  return true;
}
