// The main frame: the one top-level window of the program. It owns the
// configuration, the host display, sound and input states, the display
// window and the emulation loop, which it drives from its idle handler.
//
// zmMainFrame.cpp holds construction, shutdown and the window events;
// zmMainFrameLoop.cpp the idle handler and the loop's calls out (sound feed
// with the speed limiter, input poll, presenting, status update);
// zmMachineSetup.cpp building the machine from the configuration, applying
// the configuration and switching sound on and off; zmMainFrameUi.cpp the
// settings update, the window placement and building the menus;
// zmMainFrameCommands.cpp the menu commands, the drive commands and the
// status bar's events.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/frame.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "frontend/zmCmdLine.h"
#include "frontend/zmConfig.h"
#include "frontend/zmDriveCommands.h"
#include "frontend/zmCharKeyFilter.h"
#include "frontend/zmCharKeys.h"
#include "frontend/zmKeyGate.h"
#include "frontend/zmKeyHold.h"
#include "frontend/zmUserDialogs.h"
#include "host/hostSpeedLimiter.h"
#include "machine/bbcEmulationLoop.h"
#include "machine/bbcTyping.h"
#include "machine/bbcMachineConfig.h"

struct HostGfxState;
struct HostSndState;
struct HostInpState;
struct HostJoyState;
struct Keymap;
class zmDisplayWindow;
class zmMenus;
class zmStatusBar;
class zmInstanceServer;
class wxDC;
class wxMenu;

// F12: held, the emulation runs flat out (the default keymap leaves it free).
constexpr int zmFastForwardHostKey = 0x58;
// Scroll Lock: pressed, full screen goes on or off. No BBC key needs it (the
// default keymap leaves it free, and it types no character), so it is the
// keyboard's way out of full screen, where the menu bar is hidden.
constexpr int zmFullScreenHostKey = 0x46;

// Host milliseconds on the steady clock (the status update's tick count).
int64_t zmTickCountMs();

class zmMainFrame : public wxFrame {
 public:
  // The arguments are the command line without the program name.
  explicit zmMainFrame(const wxArrayString& arguments);
  ~zmMainFrame() override;

  // Whether start-up succeeded; the application shows the frame only then.
  bool IsOk() const { return startupOk_; }

  // Stops the host sound buffer looping while the GUI holds the emulation up;
  // the next sound feed restarts it.
  void ModalBackground();
  // Applies the display settings, the volume and the menu states.
  void UpdateUi();
  // Makes the keymap called `name` (or the first one) current.
  void SetKeymap(const wxString& name);
  void SetSoundEnabled(bool on);
  // Loads the ROMs, applies sound, keymap and window placement and sets the
  // machine up; false when a sideways ROM cannot be read.
  bool ApplyConfig();
  // Builds the machine for the configured model and disc interface and
  // hard-resets it.
  void ResetMachine();
  // Why the OS ROM set cannot start a machine of `model` ("b", "b+"); empty
  // when it can, or when the image is not one Vorn knows.
  wxString ModelOsProblem(const wxString& model) const;
  void BuildMenus();
  bool ParseCommandLine(const wxArrayString& arguments);
  // Resizes the frame so that the display window becomes `size`.
  void SetWindowResolution(const wxSize& size);
  // The window size of Resolution item `id` (1015 to 1018).
  wxSize GetResolution(int id) const;

  // The drive commands (zmMainFrameCommands.cpp): loading a file into a
  // drive (menus, command line, Quickstart, drops), the question before a
  // changed disc is discarded, the "Select disc" dialog, Save and Unload.
  bool LoadDisc(int drive, const wxFileName& file);
  bool MayUnloadDrive(int drive);
  void SelectDisc(int drive);
  void SaveDisc(int drive);
  void UnloadDisc(int drive);

  // What the tests look at and answer.
  const zmConfig& GetConfig() const { return config_; }
  bool IsPaused() const { return paused_; }
  bool IsPasting() const { return !typist_.Done(); }
  wxMenu* GetPopupMenu() const;
  zmStatusBar* GetStatusBarWindow() const { return statusBar_; }
  // Replaces the message boxes and file dialogs of the commands.
  void SetUserDialogs(std::unique_ptr<zmUserDialogs> dialogs) { dialogs_ = std::move(dialogs); }
  // Snapshots of the running machine (zmStateCommands.cpp). Each says on
  // the status bar what happened; a failure also says why. A failed load
  // leaves the machine as it was, a failed save leaves any old file.
  bool SaveStateFile(const wxString& path);
  bool LoadStateFile(const wxString& path);

  // A file the user opens with Vorn (zmMainFrameOpen.cpp), from the command
  // line or handed over by a second start: a disc image goes into drive 0
  // and boots (a running machine is hard-reset for it), a tape goes into
  // the deck, a snapshot is restored. False, the reason shown, when the file
  // is of no kind Vorn knows or cannot be used.
  bool OpenFile(const wxString& path, bool machineRunning);
  // Takes the files later starts hand over (zmInstanceLink.h) from now on;
  // a second window on the same display does not.
  void ListenForHandedFiles();

 private:
  // The emulation loop's calls out, forwarded to the frame.
  class LoopClient final : public bbcLoopClient {
   public:
    explicit LoopClient(zmMainFrame& frame) : frame_(frame) {}
    void UpdateSound() override { frame_.UpdateSound(); }
    void PollInput() override { frame_.PollInput(); }
    void Present(const uint8_t* frame, int width, int height, int pitch) override;
    bool WantsFrame() override;
    bool IsFullScreen() override;
    void SaveScreenshot() override { frame_.SaveScreenshot(); }

   private:
    zmMainFrame& frame_;
  };

  // Construction steps that can end start-up.
  bool StartUp(const wxArrayString& arguments);
  bool SelectIniFile();
  void AskForRomFolder();
  void CreateWindows();

  // The loop (zmMainFrameLoop.cpp).
  void OnIdle(wxIdleEvent& event);
  void UpdateStatus();
  void UpdateSound();
  void PollInput();
  void MapHostInput(uint8_t (&hostKeys)[256]);  // the host's keys and joysticks onto the BBC's
  void SaveScreenshot();

  // Window events (zmMainFrame.cpp).
  void OnSize(wxSizeEvent& event);
  void OnMove(wxMoveEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnDisplayPaint(wxPaintEvent& event);
  void OnMenuOpen(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void Paint(wxDC& dc, bool onDisplayWindow);
  void RepaintDisplayWindow();
  void StoreWindowPlacement();
  void StopHost();

  // The commands (zmMainFrameCommands.cpp).
  void BindCommands();
  void MountCommandLineDiscs();
  void OnExit(wxCommandEvent& event);
  void OnQuickstart(wxCommandEvent& event);
  void OnHardReset(wxCommandEvent& event);
  void OnSoundEnabled(wxCommandEvent& event);
  void OnSettingsCommand(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnRomsDialog(wxCommandEvent& event);
  void OnSoundDialog(wxCommandEvent& event);
  void OnKeymapsDialog(wxCommandEvent& event);
  void OnHardwareDialog(wxCommandEvent& event);
  void OnModel(wxCommandEvent& event);
  void ReapplyConfig();
  void OnResolution(wxCommandEvent& event);
  void OnKeymap(wxCommandEvent& event);
  void OnDriveCommand(wxCommandEvent& event);
  void OnSaveScreenshot(wxCommandEvent& event);
  void OnSaveState(wxCommandEvent& event);
  void OnLoadState(wxCommandEvent& event);
  void OnQuickSaveState(wxCommandEvent& event);
  void OnQuickLoadState(wxCommandEvent& event);
  void OnStartRecording(wxCommandEvent& event);
  void OnStopRecording(wxCommandEvent& event);
  // Start recording offered while none runs, Stop only while one does.
  void UpdateRecordingItems();
  void OnVolumeChanged(wxCommandEvent& event);
  void OnDiscDropped(wxCommandEvent& event);
  // Pause, Break, Fast forward and Paste (zmMainFrameControl.cpp).
  void BindControlCommands();
  void OnPause(wxCommandEvent& event);
  void OnBreak(wxCommandEvent& event);
  void OnFastForward(wxCommandEvent& event);
  void OnPaste(wxCommandEvent& event);
  void OnKeysByCharacter(wxCommandEvent& event);
  // The joysticks (zmMainFrameJoystick.cpp).
  void OnJoystickDialog(wxCommandEvent& event);
  void OnPointer(wxMouseEvent& event);
  void PollJoysticks(const uint8_t (&hostKeys)[256]);
  // File > Recent discs and the drives' folders (zmMainFrameDiscs.cpp).
  void OnRecentDisc(wxCommandEvent& event);
  void RememberDisc(int drive);
  void RestoreDriveFolders();
  // The close's question for each changed disc; false when the close is off.
  bool SaveOrDiscardChangedDiscs();
  // Types the clipboard's text; false (with the reason logged) when it
  // holds none the BBC keyboard can type.
  bool PasteText(const wxString& text);

  // Window placement and the settings update (zmMainFrameUi.cpp).
  void PlaceWindow();
  bool IsDisplayFullScreen() const;
  int SoundBits() const;
  void FeedSoundDevice();
  // Sound is enabled but no host device plays it.
  bool IsSoundMissing() const { return config_.sound.enabled && !sound_; }
  int SoundVolume() const;

  bool startupOk_ = false;
  const Keymap* currentKeymap_ = nullptr;
  zmConfig config_;

  HostGfxState* display_ = nullptr;
  HostInpState* input_ = nullptr;
  HostJoyState* joysticks_ = nullptr;  // null without SDL's joystick support
  // The pointer over the picture and its left button, for a mouse stick.
  wxPoint pointer_{0, 0};
  bool pointerButton_ = false;
  HostSndState* sound_ = nullptr;
  // Where each feed's frames are made before they are queued for the device.
  std::vector<uint8_t> soundFrames_;
  bool soundFailureLogged_ = false;  // the missing audio device has been reported

  // The emulation loop and its state beside the loop's own fields.
  LoopClient loopClient_{*this};
  bbcEmulationLoop loop_{loopClient_};
  int64_t counterFrequency_ = 0;     // ticks per second of the host counter
  // The host's keys as the last mapping saw them, and when it ran.
  uint8_t lastHostKeys_[256] = {};
  unsigned lastCharKeyChanges_ = 0;
  int64_t lastKeyMapTime_ = 0;
  bbcMachineConfig machineConfig_;   // what the machine was last built from
  HostSpeedLimiter speedLimiter_;    // the sound feed's deadlines at real speed
  int64_t lastStatusTime_ = 0;       // host milliseconds at the last status update
  int32_t cyclesAtLastStatus_ = 0;

  zmDisplayWindow* displayWindow_ = nullptr;
  // The display window's natural size asked for at placement, and how many
  // more size events may correct it (the window manager's answer arrives
  // late).
  wxSize wantedDisplaySize_ = wxDefaultSize;
  int displaySizeChecks_ = 0;
  wxPoint wantedPosition_ = wxDefaultPosition;  // the stored position, likewise
  int positionChecks_ = 0;
  zmStatusBar* statusBar_ = nullptr;
  // The menu bar (owned by the frame once attached), the popup menu and the
  // keymap submenus.
  std::unique_ptr<zmMenus> menus_;

  zmDrives drives_;
  std::unique_ptr<zmUserDialogs> dialogs_ = std::make_unique<zmToolkitDialogs>(this);

  // Keys never reach the machine while a menu or dialog of the program's
  // own is up; nor does the frame's deactivation then leave full screen.
  zmKeyGate keyGate_;
  // The one quick snapshot slot: in the state folder (zmStateFolder).
  wxString quickStatePath_ = "vorn-quick.vsnap";
  // The files handed over by later starts, looked for a few times a second.
  std::unique_ptr<zmInstanceServer> handedFiles_;
  wxTimer handedFilesTimer_;

  // Special menu states: held still, flat out by the menu, flat out while
  // F12 is held; and the text being pasted.
  bool paused_ = false;
  bool fastForwardToggled_ = false;
  bool fastForwardHeld_ = false;
  bool fullScreenKeyDown_ = false;  // Scroll Lock as the last mapping saw it
  bbcTypist typist_;
  // The keyboard by character: the keys typing characters, fed by the
  // filter from the frame's key events.
  zmCharKeys charKeys_;
  std::unique_ptr<zmCharKeyFilter> charKeyFilter_;
  // The host's keys on the BBC matrix, each tap held until the scans saw it.
  zmKeyHold keyHold_;

  zmCmdLineOptions options_;  // what the command line asked for
  wxString screenshotPath_;

  wxDECLARE_EVENT_TABLE();
};
