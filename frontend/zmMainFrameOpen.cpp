// The files the user opens with Vorn: given on the command line, as the
// desktop's file manager does ("vorn FILE"), or handed over by a later
// start while this window runs (zmInstanceLink.h).
#include <wx/filename.h>
#include <wx/log.h>

#include "frontend/zmInstanceLink.h"
#include "frontend/zmMainFrame.h"
#include "frontend/zmStatusBar.h"
#include "frontend/zmTapeCommands.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "media/zmFileKind.h"

namespace {

// How often the window looks for handed-over files: soon enough for a
// double click, too seldom to cost anything.
constexpr int kHandedFilesPollMs = 200;

}  // namespace

bool zmMainFrame::OpenFile(const wxString& path, bool machineRunning) {
  const zmOwnUiScope ownUi(keyGate_);
  ModalBackground();
  switch (zmKindOfFile(std::string(path.fn_str()))) {
    case zmFileKind::snapshot:
      return LoadStateFile(path);
    case zmFileKind::tape: {
      const bool loaded = zmMayDiscardTape(*dialogs_, config_.misc) && zmLoadTape(path, config_.misc);
      UpdateUi();
      if (loaded && statusBar_) statusBar_->ShowNote("Tape loaded");
      return loaded;
    }
    case zmFileKind::disc:
      if (!LoadDisc(0, wxFileName(path))) return false;
      // SHIFT is held until the filing system reads the disc, as for -autoboot.
      bbcKeyboard::autoboot = true;
      if (machineRunning) bbcMachine::HardReset();
      return true;
    case zmFileKind::unknown:
      break;
  }
  wxLogError("\"%s\" is not a file Vorn opens.\nVorn opens disc images (.ssd, .dsd, .sdd, .ddd, .adm, .adl, "
             ".bbc, .img), tapes (UEF or CSW) and saved states (.vsnap).",
             path);
  return false;
}

void zmMainFrame::ListenForHandedFiles() {
  std::string why;
  const std::string socket = zmInstanceSocketPath(why);
  auto server = std::make_unique<zmInstanceServer>();
  if (socket.empty() || !server->Listen(socket, why)) {
    wxLogVerbose("Files opened later go to a Vorn of their own: %s", wxString::FromUTF8(why));
    return;
  }
  handedFiles_ = std::move(server);
  handedFilesTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // A question the opening asks (a changed disc, a tape recording) runs
    // its own event loop: the timer waits meanwhile.
    handedFilesTimer_.Stop();
    for (const std::string& file : handedFiles_->TakeFiles()) {
      Raise();
      OpenFile(wxString(file.c_str(), *wxConvFileName), true);
    }
    handedFilesTimer_.Start(kHandedFilesPollMs);
  });
  handedFilesTimer_.Start(kHandedFilesPollMs);
}
