// The settings update (display settings, volume, status bar, menu states),
// the window placement and building the menus.
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "frontend/zmDisplayWindow.h"
#include "frontend/zmMainFrame.h"
#include "frontend/zmMenus.h"
#include "frontend/zmMonitorPalette.h"
#include "frontend/zmStatusBar.h"
#include "host/hostGfx.h"
#include "host/hostSnd.h"
#include "machine/bbcDisc.h"
#include "machine/bbcVideo.h"

// Placement comes after the keymap has been selected and before the machine
// is set up. Without a stored rectangle the display window shows the frame
// buffer at its natural aspect: every line twice.
//
// A frame already full screen keeps the screen's size: the windowed placement
// comes back when it leaves full screen.
//
// The stored position is given before the frame is first shown: a window
// manager places a window where the program asks only at its mapping. The
// natural size is checked again once the frame is on the screen, where a
// window manager's decorations and the realised menu bar may have taken
// some of the client area (zmMainFrame::OnSize).
void zmMainFrame::PlaceWindow() {
  wantedDisplaySize_ = wxDefaultSize;
  wantedPosition_ = wxDefaultPosition;
  if (!IsFullScreen()) {
    const zmRect& rect = config_.misc.windowRect;
    if (rect.width >= 0) {
      SetSize(rect.x, rect.y, rect.width, rect.height);
      // Some window managers place a new window by their own rule, whatever
      // it asked for, and honour a move once it is theirs (OnMove).
      wantedPosition_ = wxPoint(rect.x, rect.y);
      positionChecks_ = 4;
    } else {
      // The status bar, when shown, sits below the display window.
      const int statusHeight = config_.misc.showStatusBar ? statusBar_->GetEffectiveMinSize().GetHeight() : 0;
      SetClientSize(config_.video.width, 2 * config_.video.height + statusHeight);
      wantedDisplaySize_ = wxSize(config_.video.width, 2 * config_.video.height);
      displaySizeChecks_ = 4;
    }
  }
  Show();
  displayWindow_->SetFocus();
  if (!IsFullScreen()) {
    Layout();
    if (wantedDisplaySize_ != wxDefaultSize) SetWindowResolution(wantedDisplaySize_);
    if (config_.misc.windowMaximized) Maximize();
  }
  UpdateUi();
}

void zmMainFrame::UpdateUi() {
  zmVideoConfig& video = config_.video;
  if (display_) {
    HostGfx_SetScanlinesMode(display_, video.fullScreen ? video.fullScreenScanlines : video.windowedScanlines);
    if (video.monitorType < 0 || video.monitorType > 3) video.monitorType = 0;
    float palette[8][3];
    zmMonitorPalette(video.monitorType, palette);
    HostGfx_SetPalette(display_, palette);
    bbcVideo::SetPixelBase(video.fullScreen ? 128 : 0);
    // The frame goes full screen before the display does, and the display
    // leaves full screen before the frame does.
    if (video.fullScreen) {
      ShowFullScreen(true, wxFULLSCREEN_NOMENUBAR | wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION);
      HostGfx_SetFullScreen(display_, true, video.fullScreenRefreshRate);
    } else {
      HostGfx_SetFullScreen(display_, false, video.fullScreenRefreshRate);
      ShowFullScreen(false);
    }
  }
  if (sound_) HostSnd_SetVolume(sound_, SoundVolume());

  if (statusBar_ && GetSizer())
    statusBar_->Place(*GetSizer(), config_.misc.showStatusBar, config_.sound.enabled, config_.sound.volume);

  if (menus_) {
    std::array<zmDriveMenuState, 4> drives;
    for (int drive = 0; drive < 4; ++drive)
      drives[size_t(drive)] = {bbcDisc::GetStatus(drive), drives_.Title(drive)};
    // Window sizes mean nothing in full screen, and the display switches
    // only at its next frame: the menu follows the setting at once.
    menus_->Update(config_, drives, !(video.fullScreen || IsDisplayFullScreen()));
    // The tick says whether sound is heard, not only whether it was asked for.
    for (wxMenuItem* item : menus_->Items(zmID_SOUND_ENABLED))
      if (item) item->Check(config_.sound.enabled && sound_);
    UpdateRecordingItems();
  }
  if (statusBar_) statusBar_->SetNoSound(IsSoundMissing());
  if (GetMenuBar()) GetMenuBar()->Refresh();
  RepaintDisplayWindow();
}

// The last frame again, or black while the display restarts after a change;
// the next presented frame paints the window anew either way. A stopped
// emulation (a dialog open over the full-screen picture) keeps its picture.
void zmMainFrame::RepaintDisplayWindow() {
  if (!displayWindow_) return;
  wxClientDC dc(displayWindow_);
  if (display_ && HostGfx_IsRunning(display_)) {
    HostGfx_RedrawDC(display_, dc);
    return;
  }
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
}

// The menu bar and the popup menu with the same four menus. The Resolution
// labels keep the frame buffer size of the start-up configuration.
void zmMainFrame::BuildMenus() {
  menus_ = std::make_unique<zmMenus>(config_.video.width, config_.video.height);
  menus_->AttachTo(*this);
  menus_->SetRecentDiscs(config_.discs.recent);
}

wxMenu* zmMainFrame::GetPopupMenu() const { return menus_ ? menus_->Popup() : nullptr; }

wxSize zmMainFrame::GetResolution(int id) const {
  return menus_ ? menus_->Resolution(id) : zmGetResolution(id, config_.video.width, config_.video.height);
}
