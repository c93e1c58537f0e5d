// Settings commands of the menus and the About text.
#include "frontend/zmMenuCommands.h"

#include "frontend/zmCommandIds.h"
#include "frontend/zmConfig.h"

bool zmApplySettingsCommand(int id, zmConfig& config) {
  zmVideoConfig& video = config.video;
  switch (id) {
    case zmID_LIMIT_SPEED: config.misc.limitSpeed = !config.misc.limitSpeed; return true;
    case zmID_SHOW_STATUS_BAR: config.misc.showStatusBar = !config.misc.showStatusBar; return true;
    case zmID_FAST_FORWARD_DISC: config.misc.fastForwardDiscAccess = !config.misc.fastForwardDiscAccess; return true;
    case zmID_FAST_TAPE: config.misc.fastTape = !config.misc.fastTape; return true;
    case zmID_FULL_SCREEN: video.fullScreen = !video.fullScreen; return true;
    default: break;
  }
  if (id >= zmID_SCREEN_TYPE_FIRST && id <= zmID_SCREEN_TYPE_LAST) {
    video.monitorType = id == zmID_SCREEN_BLACK_WHITE ? 1 : id == zmID_SCREEN_AMBER ? 2 : id == zmID_SCREEN_GREEN ? 3 : 0;
    return true;
  }
  if (id >= zmID_SCANLINES_FIRST && id <= zmID_SCANLINES_LAST) {
    switch (id) {
      case zmID_WINDOWED_SINGLE: video.windowedScanlines = 0; break;
      case zmID_WINDOWED_DOUBLE: video.windowedScanlines = 2; break;
      case zmID_FULL_SCREEN_SINGLE: video.fullScreenScanlines = 0; break;
      case zmID_FULL_SCREEN_INTERLACE: video.fullScreenScanlines = 1; break;
      case zmID_FULL_SCREEN_DOUBLE: video.fullScreenScanlines = 2; break;
      default: break;  // the submenus themselves
    }
    return true;
  }
  return false;
}

// The project's version, from CMake's project() command.
wxString zmVersionString() { return VORN_VERSION; }

wxString zmAboutText() {
  wxString text = wxString::Format("Vorn version %s\n", zmVersionString());
  text += "\n";
  text += "An emulator of the BBC Micro Model B and B+, by the Vorn developers.\n";
  text += "\n";
  text += wxString::Format("Built at %s on %s\n", __TIME__, __DATE__);
  return text;
}
