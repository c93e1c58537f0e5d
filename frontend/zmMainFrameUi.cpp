// The settings update (display settings, volume, menu states), the window
// placement at start-up and the menus' hooks.
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "frontend/zmDisplayWindow.h"
#include "frontend/zmMainFrame.h"
#include "frontend/zmMonitorPalette.h"
#include "host/hostGfx.h"
#include "host/hostSnd.h"
#include "machine/bbcVideo.h"

// Placement comes after the keymap has been selected and before the machine
// is set up. Without a stored rectangle the display window shows the frame
// buffer at its natural aspect: every line twice.
void zmMainFrame::PlaceWindow() {
  Show();
  const zmRect& rect = config_.misc.windowRect;
  if (rect.width >= 0) {
    SetSize(rect.x, rect.y, rect.width, rect.height);
  } else {
    SetClientSize(config_.video.width, 2 * config_.video.height);
    Layout();
  }
  if (config_.misc.windowMaximized) Maximize();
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
  // (Menu check marks, the status bar and the drive and keymap submenus are
  // brought up to date here by the menus and the status bar.)
  if (menuBar_) menuBar_->Refresh();
  ClearDisplayWindow();
}

// The next presented frame paints the window again.
void zmMainFrame::ClearDisplayWindow() {
  if (!displayWindow_) return;
  wxClientDC dc(displayWindow_);
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
}

// The menu bar and the popup menu that shares its four menus.
void zmMainFrame::BuildMenus() {}
