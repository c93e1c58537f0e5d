// The main frame's construction, its window events and its shutdown.
#include "frontend/zmMainFrame.h"

#include <optional>

#include <wx/choicdlg.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "dialogs/zmRomFolder.h"
#include "dialogs/zmRomFolderDialog.h"
#include "frontend/zmCommandIds.h"
#include "frontend/zmDisplayWindow.h"
#include "frontend/zmInstanceLink.h"
#include "frontend/zmMenus.h"
#include "frontend/zmPictureDropTarget.h"
#include "frontend/zmSoundRecording.h"
#include "frontend/zmTapeCommands.h"
#include "frontend/zmStatusBar.h"
#include "frontend/zmUserFolders.h"
#include "host/hostGfx.h"
#include "host/hostInp.h"
#include "host/hostJoy.h"
#include "host/hostMenuKey.h"
#include "host/hostSnd.h"
#include "host/hostTimer.h"
#include "host/hostTrace.h"
#include "machine/bbcDisc.h"
#include "machine/bbcKeyboard.h"

wxBEGIN_EVENT_TABLE(zmMainFrame, wxFrame)
  EVT_IDLE(zmMainFrame::OnIdle)
  EVT_SIZE(zmMainFrame::OnSize)
  EVT_MOVE(zmMainFrame::OnMove)
  EVT_CLOSE(zmMainFrame::OnClose)
  EVT_ERASE_BACKGROUND(zmMainFrame::OnEraseBackground)
  EVT_PAINT(zmMainFrame::OnPaint)
  EVT_MENU_OPEN(zmMainFrame::OnMenuOpen)
  EVT_MENU_CLOSE(zmMainFrame::OnMenuClose)
  EVT_ACTIVATE(zmMainFrame::OnActivate)
  EVT_RIGHT_UP(zmMainFrame::OnRightUp)
wxEND_EVENT_TABLE()

zmMainFrame::zmMainFrame(const wxArrayString& arguments)
    : wxFrame(nullptr, wxID_ANY, "Vorn", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE) {
  BindCommands();
  startupOk_ = StartUp(arguments);
}

// Every step that can fail ends start-up by returning false; the application
// then never shows the frame.
bool zmMainFrame::StartUp(const wxArrayString& arguments) {
  if (!ParseCommandLine(arguments)) return false;
  wxLog::SetVerbose(options_.verbose);
  if (options_.selectIni && !SelectIniFile()) return false;

  const wxString iniFile = zmIniFileToUse(options_);
  // The user's own folders are made at the start (private, as the XDG
  // conventions ask), so that the close and a quick save can write there.
  const bool userFolders = iniFile == zmUserIniFile();
  const wxString stateFolder = zmStateFolder(iniFile);
  if (userFolders) {
    zmMakeUserFolder(std::string(wxFileName(iniFile).GetPath().fn_str()));
    zmMakeUserFolder(std::string(stateFolder.fn_str()));
    config_.unsavedPath = wxFileName(stateFolder, zmUnsavedSettingsFile).GetFullPath();
  }
  {
    // Without an INI file (a first start) every setting takes its default:
    // reading it has nothing to tell the user.
    std::optional<wxLogNull> quiet;
    if (!wxFileName::FileExists(iniFile)) quiet.emplace();
    config_.Load(iniFile);
  }
  for (const wxString& overrideFile : options_.iniOverrides) config_.LoadOverride(overrideFile);
  if (config_.roms.osPath.empty()) AskForRomFolder();
  // Override files are for one run: the merged settings are not written
  // back unless asked for.
  config_.SetIniFile(iniFile, zmIniNoSave(options_));
  quickStatePath_ = wxFileName(stateFolder, "vorn-quick.vsnap").GetFullPath();

  CreateWindows();
  loop_.inSliceMark = true;

  display_ = HostGfx_Start(this, displayWindow_);
  if (!display_) {
    wxMessageBox("Failed to initialise graphics.\n\nThe emulator will now exit.", "Graphics failed",
                 wxOK | wxICON_ERROR, this);
    return false;
  }
  // A window of another shape than the picture's gets black bars, not a
  // stretched picture.
  HostGfx_SetKeepAspect(display_, true);
  charKeyFilter_ = std::make_unique<zmCharKeyFilter>(this, charKeys_);
  joysticks_ = HostJoy_Start();
  if (!joysticks_) wxLogVerbose("Joystick: SDL's game controller support did not start");
  input_ = HostInp_Start(this);
  if (!input_) {
    wxMessageBox("Failed to initialise keyboard.\n\nThe emulator will now exit.", "Keyboard failed",
                 wxOK | wxICON_ERROR, this);
    return false;
  }
  HostTimer_GetFrequency(&counterFrequency_);
  // F10 is a BBC key (f0), never the toolkit's way into the menu bar.
  if (!HostGui_DisableMenuBarKey()) wxLogVerbose("F10 still opens the menu bar: GTK's setting could not be changed");

  BuildMenus();
  RestoreDriveFolders();
  if (!ApplyConfig()) return false;
  // A disc that fails to load is reported and leaves its drive empty.
  MountCommandLineDiscs();

  // SHIFT reads as held until the disc controller reads its first sector;
  // the machine set up above has not run an instruction yet.
  if (options_.autoboot) bbcKeyboard::autoboot = true;
  // A file that cannot be opened is reported; the machine starts anyway.
  if (!options_.openFile.empty()) OpenFile(options_.openFile, false);
  return true;
}

// The BBC cannot start without its OS ROM: with none named (as at a first
// start), the user is asked for the folder of the ROM images.
void zmMainFrame::AskForRomFolder() {
  zmRomFolderDialog dialog(nullptr);
  if (dialog.ShowModal() == wxID_OK) zmUseRomChoice(dialog.GetChoice(), config_.roms, config_.misc);
}

// The display window fills the client area; the status bar joins it below
// when it is shown.
void zmMainFrame::CreateWindows() {
  displayWindow_ = new zmDisplayWindow(this);
  displayWindow_->SetBackgroundColour(*wxBLACK);
  displayWindow_->Show();
  // Paint requests for the emulated screen reach the child window, not the
  // frame, so both take the same paint path.
  displayWindow_->Bind(wxEVT_PAINT, &zmMainFrame::OnDisplayPaint, this);
  displayWindow_->SetDropTarget(new zmPictureDropTarget(*this));
  for (const auto& type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEAVE_WINDOW})
    displayWindow_->Bind(type, &zmMainFrame::OnPointer, this);

  // UpdateUi puts the status bar into the sizer, or takes it out.
  statusBar_ = new zmStatusBar(this);
  statusBar_->Hide();

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(displayWindow_, 1, wxEXPAND, 0);
  SetSizer(sizer);
}

bool zmMainFrame::ParseCommandLine(const wxArrayString& arguments) {
  return zmParseCommandLine(std::vector<wxString>(arguments.begin(), arguments.end()), options_);
}

// The chosen file replaces any -inifile value; no file, or a cancelled
// choice, ends start-up.
bool zmMainFrame::SelectIniFile() {
  std::vector<wxFileName> files;
  if (!zmFindIniCandidates(files)) return false;
  wxArrayString labels;
  for (const wxFileName& file : files) labels.Add(zmIniCandidateLabel(file));
  const int choice = wxGetSingleChoiceIndex("Select INI file to use", "-selectini", labels, nullptr,
                                            wxDefaultCoord, wxDefaultCoord, true, 200, 150);
  if (choice < 0) return false;
  zmChooseIniFile(options_, files[size_t(choice)]);
  return true;
}

zmMainFrame::~zmMainFrame() {
  handedFilesTimer_.Stop();
  // A start-up that failed part way leaves host states that no close stopped.
  StopHost();
}

void zmMainFrame::StopHost() {
  charKeyFilter_.reset();
  HostJoy_Stop(joysticks_);
  joysticks_ = nullptr;
  HostSnd_Stop(sound_);
  sound_ = nullptr;
  HostInp_Stop(input_);
  input_ = nullptr;
  HostGfx_Stop(display_);
  display_ = nullptr;
}

bool zmMainFrame::IsDisplayFullScreen() const { return display_ && HostGfx_IsFullScreen(display_); }

void zmMainFrame::ModalBackground() {
  if (sound_) HostSnd_StopPlaying(sound_);
}

void zmMainFrame::OnClose(wxCloseEvent& event) {
  // A second side is asked about with the first.
  const zmOwnUiScope ownUi(keyGate_);
  if (event.CanVeto() &&
      (!zmMayDiscardTape(*dialogs_, config_.misc) || !SaveOrDiscardChangedDiscs() || !zmSaveOrDiscardSoundRecording(*dialogs_, config_.misc.vgmFolder))) {
    event.Veto();
    return;
  }
  StoreWindowPlacement();
  config_.Save();
  loop_.stopped = true;
  // Changes the user agreed to lose go unsaved.
  for (int drive = 0; drive < bbcDisc::slotCount; ++drive) bbcDisc::Unload(drive);
  StopHost();
  Destroy();
}

// Full screen and iconised frames say nothing about where the window
// belongs, so the stored placement is kept then.
void zmMainFrame::StoreWindowPlacement() {
  if (IsDisplayFullScreen() || IsIconized()) return;
  zmMiscConfig& misc = config_.misc;
  if (IsMaximized()) {
    misc.windowMaximized = true;
    return;
  }
  misc.windowMaximized = false;
  const wxRect rect = GetRect();
  misc.windowRect = zmRect{rect.x, rect.y, rect.width, rect.height};
}

void zmMainFrame::OnSize(wxSizeEvent& event) {
  ModalBackground();
  event.Skip();
  if (displaySizeChecks_ > 0 && wantedDisplaySize_ != wxDefaultSize && !IsFullScreen() && !IsMaximized()) {
    --displaySizeChecks_;
    CallAfter([this] {
      if (displaySizeChecks_ <= 0) return;
      Layout();
      // Once it is right, later sizes are the user's.
      if (displayWindow_->GetSize() == wantedDisplaySize_)
        displaySizeChecks_ = 0;
      else
        SetWindowResolution(wantedDisplaySize_);
    });
  }
}

void zmMainFrame::OnMove(wxMoveEvent& event) {
  ModalBackground();
  event.Skip();
  if (positionChecks_ > 0 && wantedPosition_ != wxDefaultPosition && !IsFullScreen() && !IsMaximized()) {
    --positionChecks_;
    if (GetPosition() == wantedPosition_) {
      positionChecks_ = 0;
    } else {
      CallAfter([this] {
        if (wantedPosition_ != wxDefaultPosition) Move(wantedPosition_);
      });
    }
  }
}

void zmMainFrame::OnEraseBackground(wxEraseEvent&) {}

void zmMainFrame::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  Paint(dc, false);
}

void zmMainFrame::OnDisplayPaint(wxPaintEvent&) {
  wxPaintDC dc(displayWindow_);
  Paint(dc, true);
}

// Nothing is painted during a run slice; the next presented frame repaints.
// `dc` belongs to the display window when onDisplayWindow is set, else to the
// frame. Full screen repaints too: a dialog over the picture (the emulation
// stopped behind it) would otherwise leave the toolkit's background there.
void zmMainFrame::Paint(wxDC& dc, bool onDisplayWindow) {
  if (!loop_.inSliceMark) return;
  if (!display_) {
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetBackground(wxNullBrush);
  } else if (onDisplayWindow) {
    HostGfx_RedrawDC(display_, dc);
  } else {
    HostGfx_Redraw(display_);
  }
}

void zmMainFrame::OnMenuOpen(wxMenuEvent& event) {
  HostTrace("OnMenuOpen: this->ModalBackground()\n");
  keyGate_.SetMenuOpen(true);
  // A machine set up again meanwhile ends a recording.
  UpdateRecordingItems();
  ModalBackground();
  event.Skip();
}

// A menu drawn over the full-screen picture leaves its image behind.
void zmMainFrame::OnMenuClose(wxMenuEvent& event) {
  keyGate_.SetMenuOpen(false);
  if (IsDisplayFullScreen()) RepaintDisplayWindow();
  event.Skip();
}

// Full screen lasts only while the frame is active: switching to another
// program always returns to the window. The program's own menus and dialogs
// deactivate the frame too (a popup menu grabs the keyboard), so the
// decision waits until they have had their turn, and they do not count.
void zmMainFrame::OnActivate(wxActivateEvent& event) {
  if (!event.GetActive() && config_.video.fullScreen) {
    CallAfter([this] {
      if (IsActive() || keyGate_.OwnUiShown() || !config_.video.fullScreen) return;
      config_.video.fullScreen = false;
      UpdateUi();
    });
  }
  UpdateUi();
  // The keys go to the picture whenever the frame comes back.
  if (event.GetActive() && displayWindow_) displayWindow_->SetFocus();
  event.Skip();
}

void zmMainFrame::OnRightUp(wxMouseEvent& event) {
  wxMenu* popup = GetPopupMenu();
  if (!popup) return;
  const zmOwnUiScope ownUi(keyGate_);
  PopupMenu(popup, event.GetPosition());
}

void zmMainFrame::SetWindowResolution(const wxSize& size) {
  if (IsDisplayFullScreen()) return;
  SetSize(GetSize() + (size - displayWindow_->GetSize()));
}
