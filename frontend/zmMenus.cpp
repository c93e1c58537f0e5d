// Building the menus and bringing their states up to date.
#include "frontend/zmMenus.h"

#include <wx/control.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "frontend/zmConfig.h"
#include "frontend/zmTapeCommands.h"

wxSize zmGetResolution(int id, int width, int height) {
  const int k = id - zmID_RESOLUTION_FIRST;
  return wxSize((k & 2) ? width : width / 2, (k & 1) ? 2 * height : height);
}

namespace {

// The drive submenu's identifiers: the submenu itself, then its items.
constexpr int DriveMenuId(int drive) { return zmID_DRIVE_FIRST + 5 * drive; }
constexpr int kDriveTitle = 1, kDriveLoad = 2, kDriveSave = 3, kDriveUnload = 4;

// The toolkit takes an empty label for a missing one, so an empty title
// line holds a blank.
wxString TitleLabel(const wxString& title) { return title.empty() ? wxString(" ") : wxControl::EscapeMnemonics(title); }

wxMenu* BuildDriveMenu(int drive) {
  const int b = DriveMenuId(drive);
  auto* menu = new wxMenu;
  menu->Append(b + kDriveTitle, TitleLabel(wxEmptyString))->Enable(false);
  menu->AppendSeparator();
  menu->Append(b + kDriveLoad, "&Load...", wxString::Format("Insert disc into drive %1.1d", drive));
  menu->Append(b + kDriveSave, "&Save", wxString::Format("Save disc currently in %1.1d", drive));
  menu->Append(b + kDriveUnload, "&Unload", wxString::Format("Remove disc from %1.1d", drive));
  return menu;
}

}  // namespace

zmMenus::Tree zmMenus::BuildTree(const std::array<wxString, 4>& resolutionLabels) {
  Tree tree;
  tree.file = new wxMenu;
  tree.file->Append(zmID_QUICKSTART, "&Quickstart...", "Select game to boot from menu");
  tree.file->Append(zmID_HARD_RESET, "&Hard reset...", "Reset BBC as if switched off then on");
  tree.file->AppendSeparator();
  // The quick keys are ones the BBC keyboard does not use (default keymap).
  tree.file->Append(zmID_SAVE_STATE, "Sa&ve state...", "Save the whole machine to a snapshot file");
  tree.file->Append(zmID_LOAD_STATE, "Loa&d state...", "Restore the machine from a snapshot file");
  tree.file->Append(zmID_QUICK_SAVE_STATE, "&Quick save state\tHome", "Save the machine to the quick slot");
  tree.file->Append(zmID_QUICK_LOAD_STATE, "Quick &load state\tEnd", "Restore the machine from the quick slot");
  tree.file->AppendSeparator();
  for (int drive = 0; drive < 4; ++drive)
    tree.file->Append(DriveMenuId(drive), wxString::Format("Drive &%1.1d", drive), BuildDriveMenu(drive),
                      wxString::Format("Controls for drive %1.1d", drive));
  tree.recent = new wxMenu;
  tree.file->Append(zmID_RECENT_MENU, "&Recent discs", tree.recent, "Load a recent disc into drive 0");
  auto* tape = new wxMenu;
  tape->Append(zmID_TAPE_LOAD, "&Load tape...", "Put a UEF or CSW tape image in the cassette deck");
  tape->Append(zmID_TAPE_REWIND, "&Rewind tape", "Wind the tape back to its start");
  tape->Append(zmID_TAPE_EJECT, "&Eject tape", "Take the tape out of the deck");
  tape->Append(zmID_TAPE_SAVE, "&Save tape as...", "Write the tape, with what was saved onto it, as a UEF file");
  tree.file->Append(zmID_TAPE_MENU, "&Tape", tape, "Controls for the cassette deck");
  tree.file->AppendSeparator();
  tree.file->Append(zmID_EXIT, "E&xit", "Exit the program");

  // Paste has no accelerator: every key combination for it (CTRL+V,
  // SHIFT+INSERT) is one the BBC keyboard uses.
  tree.edit = new wxMenu;
  tree.edit->Append(zmID_PASTE, "&Paste", "Type the clipboard's text on the BBC keyboard");

  tree.keymap = new wxMenu;
  auto* resolution = new wxMenu;
  for (int k = 0; k < 4; ++k) resolution->Append(zmID_RESOLUTION_FIRST + k, resolutionLabels[size_t(k)]);
  auto* screenType = new wxMenu;
  screenType->AppendCheckItem(zmID_SCREEN_COLOUR, "&Colour", "Colour TV/monitor");
  screenType->AppendCheckItem(zmID_SCREEN_BLACK_WHITE, "&Black && White", "Black && white TV");
  screenType->AppendCheckItem(zmID_SCREEN_GREEN, "&Green", "Green screen monitor (green only)");
  screenType->AppendCheckItem(zmID_SCREEN_AMBER, "&Amber", "Amber monitor");
  auto* windowed = new wxMenu;
  windowed->AppendCheckItem(zmID_WINDOWED_SINGLE, "&Single");
  windowed->AppendCheckItem(zmID_WINDOWED_DOUBLE, "&Double");
  auto* fullScreen = new wxMenu;
  fullScreen->AppendCheckItem(zmID_FULL_SCREEN_SINGLE, "&Single");
  fullScreen->AppendCheckItem(zmID_FULL_SCREEN_INTERLACE, "&Interlace");
  fullScreen->AppendCheckItem(zmID_FULL_SCREEN_DOUBLE, "&Double");

  tree.options = new wxMenu;
  tree.options->AppendCheckItem(zmID_SOUND_ENABLED, "&Sound enabled", "Whether sound will be produced");
  tree.options->AppendCheckItem(zmID_LIMIT_SPEED, "&Limit speed", "Whether emulator is limited to max real BBC speed");
  tree.options->AppendCheckItem(zmID_FAST_FORWARD_DISC, "&Fast forward disc access",
                                "Whether emulator should run flat out when acessing the disc");
  tree.options->AppendCheckItem(zmID_FAST_TAPE, "Fast &tape", "Whether emulator should run flat out while a tape plays");
  tree.options->AppendCheckItem(zmID_FULL_SCREEN, "&Full screen");
  tree.options->AppendCheckItem(zmID_SHOW_STATUS_BAR, "&Show status bar", "Whether status bar is visible");
  tree.options->AppendCheckItem(zmID_KEYS_BY_CHARACTER, "Keys by c&haracter",
                                "Type what the host's keys show; off: by key position, for games");
  tree.options->Append(zmID_KEYMAP_MENU, "&Keymap", tree.keymap, "Select keyboard mapping");
  tree.options->Append(zmID_RESOLUTION_MENU, "&Resolution", resolution, "Select window size");
  tree.options->Append(zmID_SCREEN_TYPE_MENU, "S&creen type", screenType, "Select screen type");
  tree.options->Append(zmID_WINDOWED_SCANLINES_MENU, "&Windowed scanlines", windowed);
  tree.options->Append(zmID_FULL_SCREEN_SCANLINES_MENU, "&Full screen scanlines", fullScreen);
  tree.options->AppendSeparator();
  tree.options->Append(zmID_ROMS_DIALOG, "&ROMs...", "Configure sideways ROMs and OS ROM");
  tree.options->Append(zmID_SOUND_DIALOG, "S&ound...", "Configure sound output");
  tree.options->Append(zmID_KEYMAPS_DIALOG, "K&eymaps...", "Define keyboard mappings");
  auto* model = new wxMenu;
  model->AppendCheckItem(zmID_MODEL_B, "Model &B", "The BBC Micro Model B (32K)");
  model->AppendCheckItem(zmID_MODEL_BPLUS, "Model B&+", "The BBC Micro Model B+ (64K); it needs its own OS ROM");
  tree.options->Append(zmID_MODEL_MENU, "&Model", model, "Choose the BBC model: the machine starts again");
  tree.options->Append(zmID_HARDWARE_DIALOG, "&Hardware...");
  tree.options->Append(zmID_JOYSTICK_DIALOG, "&Joystick...", "Choose where the BBC's joysticks come from");

  tree.special = new wxMenu;
  // The Pause key is not on the BBC keyboard; F12 held runs flat out too.
  tree.special->AppendCheckItem(zmID_PAUSE, "&Pause\tPause", "Hold the emulation still");
  tree.special->Append(zmID_BREAK, "&Break", "Press the BBC's BREAK key (a soft reset)");
  tree.special->AppendCheckItem(zmID_FAST_FORWARD, "&Fast forward",
                                "Run as fast as the host allows (also while F12 is held)");
  tree.special->AppendSeparator();
  tree.special->Append(zmID_START_RECORDING, "&Start recording sound");
  tree.special->Append(zmID_STOP_RECORDING, "Stop &recording sound...");
  tree.special->AppendSeparator();
  tree.special->Append(zmID_SAVE_SCREENSHOT, "&Save screenshot...", "Save screen contents to disc");

  tree.help = new wxMenu;
  tree.help->Append(zmID_ABOUT, "&About...", "Show help box");
  return tree;
}

zmMenus::zmMenus(int videoWidth, int videoHeight) : videoWidth_(videoWidth), videoHeight_(videoHeight) {
  std::array<wxString, 4> labels;
  for (int k = 0; k < 4; ++k) {
    const wxSize size = zmGetResolution(zmID_RESOLUTION_FIRST + k, videoWidth, videoHeight);
    labels[size_t(k)] = wxString::Format("%dx%d", size.x, size.y);
  }
  bar_ = BuildTree(labels);
  menuBar_ = new wxMenuBar;
  menuBar_->Append(bar_.file, "File");
  menuBar_->Append(bar_.edit, "Edit");
  menuBar_->Append(bar_.options, "Options");
  menuBar_->Append(bar_.special, "Special");
  menuBar_->Append(bar_.help, "Help");

  pop_ = BuildTree(labels);
  popup_ = new wxMenu;
  popup_->Append(zmID_POPUP_FILE, "File", pop_.file);
  popup_->Append(zmID_POPUP_EDIT, "Edit", pop_.edit);
  popup_->Append(zmID_POPUP_OPTIONS, "Options", pop_.options);
  popup_->Append(zmID_POPUP_SPECIAL, "Special", pop_.special);
  popup_->Append(zmID_POPUP_HELP, "Help", pop_.help);
}

zmMenus::~zmMenus() {
  delete popup_;
  if (!attached_) delete menuBar_;
}

void zmMenus::AttachTo(wxFrame& frame) {
  frame.SetMenuBar(menuBar_);
  attached_ = true;
}

std::array<wxMenuItem*, 2> zmMenus::Items(int id) const { return {menuBar_->FindItem(id), popup_->FindItem(id)}; }

void zmMenus::Check(int id, bool on) {
  for (wxMenuItem* item : Items(id))
    if (item && item->IsCheckable()) item->Check(on);
}

void zmMenus::Enable(int id, bool on) {
  for (wxMenuItem* item : Items(id))
    if (item) item->Enable(on);
}

void zmMenus::Update(const zmConfig& config, const std::array<zmDriveMenuState, 4>& drives, bool resolutionEnabled) {
  Check(zmID_SOUND_ENABLED, config.sound.enabled);
  Check(zmID_LIMIT_SPEED, config.misc.limitSpeed);
  Check(zmID_SHOW_STATUS_BAR, config.misc.showStatusBar);
  Check(zmID_FAST_FORWARD_DISC, config.misc.fastForwardDiscAccess);
  Check(zmID_FAST_TAPE, config.misc.fastTape);
  for (int id : {zmID_TAPE_REWIND, zmID_TAPE_EJECT, zmID_TAPE_SAVE}) Enable(id, zmTapeLoaded());
  Check(zmID_FULL_SCREEN, config.video.fullScreen);
  Check(zmID_KEYS_BY_CHARACTER, config.keyboard.byCharacter);
  const bool bPlus = config.misc.model.Lower() == "b+";
  Check(zmID_MODEL_B, !bPlus);
  Check(zmID_MODEL_BPLUS, bPlus);
  const int monitor = config.video.monitorType;
  Check(zmID_SCREEN_COLOUR, monitor == 0);
  Check(zmID_SCREEN_BLACK_WHITE, monitor == 1);
  Check(zmID_SCREEN_AMBER, monitor == 2);
  Check(zmID_SCREEN_GREEN, monitor == 3);
  Check(zmID_WINDOWED_SINGLE, config.video.windowedScanlines == 0);
  Check(zmID_WINDOWED_DOUBLE, config.video.windowedScanlines == 2);
  Check(zmID_FULL_SCREEN_SINGLE, config.video.fullScreenScanlines == 0);
  Check(zmID_FULL_SCREEN_INTERLACE, config.video.fullScreenScanlines == 1);
  Check(zmID_FULL_SCREEN_DOUBLE, config.video.fullScreenScanlines == 2);

  Enable(zmID_RESOLUTION_MENU, resolutionEnabled);

  for (int drive = 0; drive < 4; ++drive) {
    const zmDriveMenuState& state = drives[size_t(drive)];
    const int b = DriveMenuId(drive);
    // The second side belongs to the disc in the paired drive, whose
    // submenu offers everything for both sides.
    if (state.status == 3) {
      Enable(b, false);
      continue;
    }
    Enable(b, true);
    Enable(b + kDriveLoad, true);
    Enable(b + kDriveSave, state.status != 0);
    Enable(b + kDriveUnload, state.status != 0);
    for (wxMenuItem* item : Items(b + kDriveTitle))
      if (item) item->SetItemLabel(TitleLabel(state.status != 0 ? state.title : wxString()));
  }

  SetKeymapItems(config);
}

// One check item per keymap, as many as the identifiers allow. The items
// are built again only when the list of names has changed; otherwise only
// their check marks are.
void zmMenus::SetKeymapItems(const zmConfig& config) {
  const std::vector<Keymap>& keymaps = config.keyboard.keymaps;
  const size_t count = std::min(keymaps.size(), size_t(zmID_KEYMAP_LAST - zmID_KEYMAP_FIRST));
  std::vector<wxString> names;
  names.reserve(count);
  for (size_t i = 0; i < count; ++i) names.push_back(keymaps[i].name);

  if (names != keymapNames_) {
    for (wxMenu* menu : {bar_.keymap, pop_.keymap}) {
      while (menu->GetMenuItemCount() > 0) menu->Destroy(menu->FindItemByPosition(0));
      for (size_t i = 0; i < count; ++i)
        menu->AppendCheckItem(zmID_KEYMAP_FIRST + int(i), wxControl::EscapeMnemonics(names[i]));
    }
    keymapNames_ = std::move(names);
  }
  for (size_t i = 0; i < keymapNames_.size(); ++i)
    Check(zmID_KEYMAP_FIRST + int(i), keymapNames_[i] == config.keyboard.selectedKeymap);
}

void zmMenus::SetRecentDiscs(const std::vector<wxString>& paths) {
  const size_t count = std::min(paths.size(), size_t(zmID_RECENT_LAST - zmID_RECENT_FIRST + 1));
  for (wxMenu* menu : {bar_.recent, pop_.recent}) {
    while (menu->GetMenuItemCount() > 0) menu->Destroy(menu->FindItemByPosition(0));
    for (size_t i = 0; i < count; ++i)
      menu->Append(zmID_RECENT_FIRST + int(i),
                   wxString::Format("&%zu %s", (i + 1) % 10, wxControl::EscapeMnemonics(paths[i])));
  }
  Enable(zmID_RECENT_MENU, count > 0);
}

void zmMenus::SetRunState(bool paused, bool fastForward) {
  Check(zmID_PAUSE, paused);
  Check(zmID_FAST_FORWARD, fastForward);
}

bool zmMenus::KeymapName(int id, wxString& name) const {
  const int index = id - zmID_KEYMAP_FIRST;
  if (index < 0 || size_t(index) >= keymapNames_.size()) return false;
  name = keymapNames_[size_t(index)];
  return true;
}
