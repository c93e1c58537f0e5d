// The main frame's commands: everything the menus, the popup menu and the
// status bar ask of it. The configuration dialogs stop the emulation while
// they are open; every command that changes a setting ends by bringing the
// display and the menus up to date.
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "dialogs/zmDiscInterfaceChoice.h"
#include "dialogs/zmHardwareDialog.h"
#include "dialogs/zmKeymapDialog.h"
#include "dialogs/zmQuickstartDialog.h"
#include "dialogs/zmRomsDialog.h"
#include "dialogs/zmSoundDialog.h"
#include "frontend/zmCommandIds.h"
#include "frontend/zmMainFrame.h"
#include "frontend/zmMenuCommands.h"
#include "frontend/zmMenus.h"
#include "frontend/zmFileHelpers.h"
#include "frontend/zmSoundRecording.h"
#include "frontend/zmStatusBar.h"
#include "frontend/zmTapeCommands.h"
#include "media/zmTapeImage.h"
#include "host/hostSnd.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"

void zmMainFrame::BindCommands() {
  Bind(wxEVT_MENU, &zmMainFrame::OnExit, this, zmID_EXIT);
  Bind(wxEVT_MENU, &zmMainFrame::OnQuickstart, this, zmID_QUICKSTART);
  Bind(wxEVT_MENU, &zmMainFrame::OnHardReset, this, zmID_HARD_RESET);
  Bind(wxEVT_MENU, &zmMainFrame::OnSoundEnabled, this, zmID_SOUND_ENABLED);
  for (int id : {zmID_LIMIT_SPEED, zmID_SHOW_STATUS_BAR, zmID_FAST_FORWARD_DISC, zmID_FULL_SCREEN})
    Bind(wxEVT_MENU, &zmMainFrame::OnSettingsCommand, this, id);
  Bind(wxEVT_MENU, &zmMainFrame::OnSettingsCommand, this, zmID_SCREEN_TYPE_FIRST, zmID_SCREEN_TYPE_LAST);
  Bind(wxEVT_MENU, &zmMainFrame::OnSettingsCommand, this, zmID_SCANLINES_FIRST, zmID_SCANLINES_LAST);
  Bind(wxEVT_MENU, &zmMainFrame::OnAbout, this, zmID_ABOUT);
  Bind(wxEVT_MENU, &zmMainFrame::OnRomsDialog, this, zmID_ROMS_DIALOG);
  Bind(wxEVT_MENU, &zmMainFrame::OnSoundDialog, this, zmID_SOUND_DIALOG);
  Bind(wxEVT_MENU, &zmMainFrame::OnKeymapsDialog, this, zmID_KEYMAPS_DIALOG);
  Bind(wxEVT_MENU, &zmMainFrame::OnHardwareDialog, this, zmID_HARDWARE_DIALOG);
  Bind(wxEVT_MENU, &zmMainFrame::OnModel, this, zmID_MODEL_B, zmID_MODEL_BPLUS);
  Bind(wxEVT_MENU, &zmMainFrame::OnResolution, this, zmID_RESOLUTION_FIRST, zmID_RESOLUTION_LAST);
  Bind(wxEVT_MENU, &zmMainFrame::OnKeymap, this, zmID_KEYMAP_FIRST, zmID_KEYMAP_LAST);
  Bind(wxEVT_MENU, &zmMainFrame::OnDriveCommand, this, zmID_DRIVE_FIRST, zmID_DRIVE_LAST);
  Bind(wxEVT_MENU, &zmMainFrame::OnSaveScreenshot, this, zmID_SAVE_SCREENSHOT);
  Bind(wxEVT_MENU, &zmMainFrame::OnSettingsCommand, this, zmID_FAST_TAPE);
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent& event) {
        const zmOwnUiScope ownUi(keyGate_);
        ModalBackground();
        zmTapeCommand(event.GetId(), *dialogs_, config_.misc);
        UpdateUi();
      },
      zmID_TAPE_LOAD, zmID_TAPE_SAVE);
  Bind(wxEVT_MENU, &zmMainFrame::OnSaveState, this, zmID_SAVE_STATE);
  Bind(wxEVT_MENU, &zmMainFrame::OnLoadState, this, zmID_LOAD_STATE);
  Bind(wxEVT_MENU, &zmMainFrame::OnQuickSaveState, this, zmID_QUICK_SAVE_STATE);
  Bind(wxEVT_MENU, &zmMainFrame::OnQuickLoadState, this, zmID_QUICK_LOAD_STATE);
  Bind(wxEVT_MENU, &zmMainFrame::OnStartRecording, this, zmID_START_RECORDING);
  Bind(wxEVT_MENU, &zmMainFrame::OnStopRecording, this, zmID_STOP_RECORDING);
  Bind(zmEVT_VOLUME_CHANGED, &zmMainFrame::OnVolumeChanged, this, zmStatusBar::kId);
  Bind(zmEVT_DISC_DROPPED, &zmMainFrame::OnDiscDropped, this, zmStatusBar::kId);
  BindControlCommands();
}

// Every command that can show a dialog holds the key gate for as long as it
// runs (zmKeyGate).

// The close may still be refused by the question about a changed disc.
void zmMainFrame::OnExit(wxCommandEvent&) { Close(false); }

void zmMainFrame::OnQuickstart(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  ModalBackground();
  zmQuickstartDialog dialog(this, config_.quickstart);
  if (dialog.ShowModal() != wxID_OK) return;
  config_.quickstart = dialog.GetQuickstartConfig();
  if (!dialog.IsGameChosen()) return;
  // The game boots only when all of its discs are in: a load that fails has
  // said why and leaves the machine running as it was.
  if (!LoadDisc(0, wxFileName(dialog.GetFirstDisc()))) return;
  if (!dialog.GetSecondDisc().empty() && !LoadDisc(2, wxFileName(dialog.GetSecondDisc()))) return;
  bbcKeyboard::autoboot = true;
  bbcMachine::HardReset();
}

void zmMainFrame::OnHardReset(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  if (dialogs_->AskYesNo(zmHardResetQuestion, zmHardResetCaption, true)) bbcMachine::HardReset();
}

// An unticked item (sound off, or no device) tries to start sound again.
void zmMainFrame::OnSoundEnabled(wxCommandEvent&) {
  SetSoundEnabled(!(config_.sound.enabled && sound_));
  UpdateUi();
}

void zmMainFrame::OnSettingsCommand(wxCommandEvent& event) {
  if (zmApplySettingsCommand(event.GetId(), config_)) UpdateUi();
}

void zmMainFrame::OnAbout(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  ModalBackground();
  wxMessageDialog about(this, zmAboutText(), "About Vorn", wxOK | wxICON_INFORMATION | wxCENTRE);
  about.ShowModal();
}

// The four configuration dialogs stop the emulation while they are open and
// let it run again afterwards, whatever it did before.
void zmMainFrame::OnRomsDialog(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  loop_.stopped = true;
  ModalBackground();
  zmRomsDialog dialog(this, config_.roms);
  const int result = dialog.ShowModal();
  if (result == wxID_OK || result == zmRomsDialog::ApplyAndReset) {
    config_.roms = dialog.GetRomsConfig();
    // A known filing system ROM without its disc interface would be silent.
    if (const wxString matched = zmMatchDiscInterface(config_.roms, config_.misc); !matched.empty())
      wxLogMessage("%s", matched);
  }
  if (result == zmRomsDialog::ApplyAndReset) ReapplyConfig();
  loop_.stopped = false;
}

void zmMainFrame::OnSoundDialog(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  loop_.stopped = true;
  ModalBackground();
  // Enabled shows what the menu's tick shows: whether sound is heard.
  zmSoundConfig shown = config_.sound;
  shown.enabled = config_.sound.enabled && sound_;
  zmSoundDialog dialog(this, shown);
  if (dialog.ShowModal() == wxID_OK) {
    zmSoundConfig chosen = dialog.GetSoundConfig();
    // Left as shown, the setting stays as it was: sound asked for without a
    // device stays asked for, for a run with one.
    if (chosen.enabled == shown.enabled) chosen.enabled = config_.sound.enabled;
    config_.sound = chosen;
    // Host sound starts again with the new parameters. Switching off clears
    // the enabled setting, so the dialog's choice is taken first.
    const bool enabled = config_.sound.enabled;
    SetSoundEnabled(false);
    SetSoundEnabled(enabled);
    UpdateUi();
  }
  loop_.stopped = false;
}

// Keymaps saved in the dialog are kept however it is closed; the keymap in
// use stays the one that was selected before (the list may be new).
void zmMainFrame::OnKeymapsDialog(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  loop_.stopped = true;
  ModalBackground();
  const wxString selected = config_.keyboard.selectedKeymap;
  {
    zmKeymapDialog dialog(this, config_.keyboard);
    dialog.ShowModal();
    currentKeymap_ = nullptr;  // it pointed into the list being replaced
    config_.keyboard = dialog.GetKeyboardConfig();
  }
  SetKeymap(selected);
  UpdateUi();
  loop_.stopped = false;
}

void zmMainFrame::OnHardwareDialog(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  loop_.stopped = true;
  ModalBackground();
  zmHardwareDialog dialog(this, config_.misc, config_.roms);
  if (dialog.ShowModal() == wxID_OK) {
    config_.misc = dialog.GetMiscConfig();
    config_.roms = dialog.GetRomsConfig();
    ReapplyConfig();
  }
  UpdateUi();
  loop_.stopped = false;
}

// Options > Model: the machine is built again for the model chosen and starts
// from its power-on, as after a change in the Hardware dialog; the discs stay
// in their drives with their changes. An OS ROM that cannot start the model
// (the model B's OS 1.20 for the B+) is named with what is needed instead,
// and the model stays.
void zmMainFrame::OnModel(wxCommandEvent& event) {
  const zmOwnUiScope ownUi(keyGate_);
  const wxString model = event.GetId() == zmID_MODEL_BPLUS ? "b+" : "b";
  if (model != config_.misc.model.Lower()) {
    const wxString problem = ModelOsProblem(model);
    if (!problem.empty()) {
      ModalBackground();
      wxLogError("%s", problem);
    } else {
      config_.misc.model = model;
      ReapplyConfig();
    }
  }
  UpdateUi();
}

// Applying places the window too: from the stored rectangle as it is now,
// not as it was read at start-up, so the window stays where the user put it.
void zmMainFrame::ReapplyConfig() {
  StoreWindowPlacement();
  ApplyConfig();
}

// Nothing happens in full screen, from the moment it is chosen (the display
// itself switches at its next frame).
void zmMainFrame::OnResolution(wxCommandEvent& event) {
  displaySizeChecks_ = 0;  // the size chosen now replaces the natural one
  if (!config_.video.fullScreen) SetWindowResolution(GetResolution(event.GetId()));
}

void zmMainFrame::OnKeymap(wxCommandEvent& event) {
  wxString name;
  if (!menus_ || !menus_->KeymapName(event.GetId(), name)) return;
  SetKeymap(name);
  UpdateUi();
}

// Each drive's submenu: the submenu itself, its title line, Load, Save and
// Unload, five identifiers a drive.
void zmMainFrame::OnDriveCommand(wxCommandEvent& event) {
  const zmOwnUiScope ownUi(keyGate_);
  const int offset = event.GetId() - zmID_DRIVE_FIRST;
  const int drive = offset / 5;
  switch (offset % 5) {
    case 2:
      ModalBackground();
      SelectDisc(drive);
      break;
    case 3: SaveDisc(drive); break;
    case 4: UnloadDisc(drive); break;
    default: break;
  }
}

bool zmMainFrame::LoadDisc(int drive, const wxFileName& file) {
  const bool loaded = drives_.LoadDisc(drive, file, *dialogs_);
  if (loaded) RememberDisc(drive);
  UpdateUi();
  return loaded;
}

bool zmMainFrame::MayUnloadDrive(int drive) { return drives_.MayUnloadDrive(drive, *dialogs_); }

void zmMainFrame::SelectDisc(int drive) {
  if (drives_.SelectDisc(drive, *dialogs_)) RememberDisc(drive);
  UpdateUi();
}

// Save and Unload stay offered for every loaded drive, so the menus need
// nothing after a save.
void zmMainFrame::SaveDisc(int drive) {
  ModalBackground();
  drives_.SaveDisc(drive);
}

void zmMainFrame::UnloadDisc(int drive) {
  if (drives_.UnloadDisc(drive, *dialogs_)) UpdateUi();
}

void zmMainFrame::MountCommandLineDiscs() {
  for (int drive = 0; drive < zmDriveCount; ++drive) {
    const wxString& path = options_.mounts[size_t(drive)];
    if (!path.empty()) LoadDisc(drive, wxFileName(path));
  }
}

// The next finished frame clears the buffer and the one after it is saved;
// a screenshot still waiting is dropped at once.
void zmMainFrame::OnSaveScreenshot(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  loop_.screenshotCountdown = 0;
  // A name without an extension is a PNG file.
  const wxString path =
      zmChosenSavePath(dialogs_->ChooseScreenshotPath(config_.misc.screenshotFolder), "png", config_.misc.screenshotFolder);
  if (path.empty()) return;
  screenshotPath_ = path;
  loop_.screenshotCountdown = 2;
}

void zmMainFrame::OnStartRecording(wxCommandEvent&) {
  zmStartSoundRecording();
  UpdateUi();
}

void zmMainFrame::OnStopRecording(wxCommandEvent&) {
  const zmOwnUiScope ownUi(keyGate_);
  zmStopSoundRecording(
      [this] { return zmChosenSavePath(dialogs_->ChooseVgmPath(config_.misc.vgmFolder), "vgm", config_.misc.vgmFolder); });
  UpdateUi();
}

void zmMainFrame::UpdateRecordingItems() {
  if (!menus_) return;
  const bool recording = zmSoundRecordingRunning();
  for (wxMenuItem* item : menus_->Items(zmID_START_RECORDING))
    if (item) item->Enable(!recording);
  for (wxMenuItem* item : menus_->Items(zmID_STOP_RECORDING))
    if (item) item->Enable(recording);
}

void zmMainFrame::OnVolumeChanged(wxCommandEvent& event) {
  config_.sound.volume = event.GetInt();
  if (sound_) HostSnd_SetVolume(sound_, SoundVolume());
}

// A tape image dropped anywhere goes into the cassette deck instead.
void zmMainFrame::OnDiscDropped(wxCommandEvent& event) {
  const wxString path = event.GetString();
  if (zmIsTapeFileName(path.utf8_string())) {
    const zmOwnUiScope ownUi(keyGate_);
    if (zmMayDiscardTape(*dialogs_, config_.misc)) zmLoadTape(path, config_.misc);
    UpdateUi();
    return;
  }
  LoadDisc(event.GetInt(), wxFileName(path));
}
