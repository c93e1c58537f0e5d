// The main frame's menus: File, Edit, Options, Special and Help in the menu
// bar, and the same five menus in the popup menu that the right mouse button
// opens (the only way to reach them in full screen, where the menu bar is
// hidden).
//
// A menu can hang in one place only, so the popup menu holds a second copy
// of the five menus; every check mark, enable state, label and keymap item
// is set on both copies alike, so the two always show the same thing.
#pragma once

#include <array>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "frontend/zmCommandIds.h"

class wxFrame;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
struct zmConfig;

// The window size of Resolution item `id` (1015 to 1018) for a frame buffer
// of width x height: half or full width, single or double height.
wxSize zmGetResolution(int id, int width, int height);

// What the menus show of one drive.
struct zmDriveMenuState {
  int status = 0;   // 0 empty, 1 loaded, 2 changed, 3 second side of its pair's disc
  wxString title;   // the disc file's full path, or empty
};

class zmMenus {
 public:
  // Builds both copies. The Resolution labels keep the sizes for this frame
  // buffer size for as long as the menus live.
  zmMenus(int videoWidth, int videoHeight);
  ~zmMenus();
  zmMenus(const zmMenus&) = delete;
  zmMenus& operator=(const zmMenus&) = delete;

  // Gives the menu bar to the frame, which owns it from then on.
  void AttachTo(wxFrame& frame);

  wxMenuBar* MenuBar() const { return menuBar_; }
  wxMenu* Popup() const { return popup_; }
  wxMenu* KeymapMenu() const { return bar_.keymap; }

  // Check marks, the Resolution submenu's enable state, the drive submenus
  // and the keymap items, from the settings and the drives.
  void Update(const zmConfig& config, const std::array<zmDriveMenuState, 4>& drives, bool resolutionEnabled);

  // File > Recent discs: one item per path, newest first; greyed out when
  // there are none.
  void SetRecentDiscs(const std::vector<wxString>& paths);

  // The Pause and Fast forward check marks.
  void SetRunState(bool paused, bool fastForward);

  // The name of the keymap behind keymap item `id`; false when the id has no
  // item.
  bool KeymapName(int id, wxString& name) const;

  // The window size of Resolution item `id` for the frame buffer size the
  // menus were built with.
  wxSize Resolution(int id) const { return zmGetResolution(id, videoWidth_, videoHeight_); }

  // Both copies of item `id` (menu bar first); null where there is none.
  std::array<wxMenuItem*, 2> Items(int id) const;

 private:
  struct Tree {
    wxMenu* file = nullptr;
    wxMenu* edit = nullptr;
    wxMenu* options = nullptr;
    wxMenu* special = nullptr;
    wxMenu* help = nullptr;
    wxMenu* keymap = nullptr;
    wxMenu* recent = nullptr;
  };
  static Tree BuildTree(const std::array<wxString, 4>& resolutionLabels);
  void Check(int id, bool on);
  void Enable(int id, bool on);
  void SetKeymapItems(const zmConfig& config);

  int videoWidth_;
  int videoHeight_;
  Tree bar_;
  Tree pop_;
  wxMenuBar* menuBar_ = nullptr;
  wxMenu* popup_ = nullptr;
  bool attached_ = false;
  std::vector<wxString> keymapNames_;  // one per keymap item, in item order
};
