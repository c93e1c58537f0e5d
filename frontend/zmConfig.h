// The configuration record: every setting of the emulator, read from the
// INI file (and override files laid over it) at start-up and written back
// once, when the main frame closes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

#include "frontend/zmDiscsConfig.h"
#include "frontend/zmPathsAsRead.h"
#include "frontend/zmJoystick.h"
#include "dialogs/zmKeymap.h"

class wxConfigBase;

constexpr int zmRomSlotCount = 16;
constexpr int zmSoundChannelCount = 4;

// A saved window or dialog rectangle; all -1 when none is saved.
struct zmRect {
  int32_t x = -1;
  int32_t y = -1;
  int32_t width = -1;
  int32_t height = -1;
  bool IsSaved() const { return width >= 0; }
  bool operator==(const zmRect&) const = default;
};

struct zmRomSlot {
  wxString path;
  bool ram = false;  // the bank is writable RAM
  bool operator==(const zmRomSlot&) const = default;
};

struct zmRomsConfig {
  std::array<zmRomSlot, zmRomSlotCount> slots;
  wxString osPath;
  zmRect dialogRect;
  int32_t fsSlot = -1;  // slot for the disc interface's filing system ROM; -1 none
  std::map<wxString, wxString> fsRoms;  // filing system ROM per disc interface name
  // So that a path the user did not change is written back in the form it
  // was read: absolute stays absolute and "$HOME/roms" stays so.
  zmPathsAsRead pathsAsRead;

  void Read(wxConfigBase& config);
  void Write(wxConfigBase& config) const;
  bool operator==(const zmRomsConfig&) const = default;
};

struct zmSoundConfig {
  bool enabled = false;
  bool stereo = false;
  int32_t hz = 44100;
  int32_t bits = 16;
  int32_t lenFrames = 4;  // host buffer length in fiftieths of a second
  std::array<bool, zmSoundChannelCount> left{true, true, true, true};
  std::array<bool, zmSoundChannelCount> right{true, true, true, true};
  zmRect dialogRect;
  int32_t volume = 100;
  bool raw = false;  // the chip's raw output instead of the BBC's filtered one

  void Read(wxConfigBase& config);
  void Write(wxConfigBase& config) const;
  bool operator==(const zmSoundConfig&) const = default;
};

struct zmKeyboardConfig {
  std::array<bool, zmKeyboardLinkCount> links{};  // links 1 to 8
  std::vector<Keymap> keymaps;                    // never empty after a load
  wxString selectedKeymap;
  zmRect dialogRect;  // the keymap dialog
  // Keys typed by their character (the host layout's), not by position;
  // the positional keymap still maps the keys that type no character.
  bool byCharacter = true;

  void Read(wxConfigBase& config);
  void Write(wxConfigBase& config) const;
  bool operator==(const zmKeyboardConfig&) const = default;
};

struct zmVideoConfig {
  int32_t width = 640;
  int32_t height = 272;
  int32_t frameSkip = 1;  // 1 to 50
  int32_t cleanupFrequency = 100;
  bool fullScreen = false;
  int32_t fullScreenRefreshRate = 0;
  int32_t fullScreenScanlines = 0;  // 0 single, 1 interlace, 2 double
  int32_t windowedScanlines = 0;
  int32_t monitorType = 0;  // 0 colour, 1 black and white, 2 amber, 3 green
  bool screenshotMonitorColours = false;  // screenshots in the monitor's colours, not pure

  void Read(wxConfigBase& config);
  void Write(wxConfigBase& config) const;
  bool operator==(const zmVideoConfig&) const = default;
};

struct zmMiscConfig {
  // On by default: unthrottled, the emulated machine would run at over a
  // hundred times its real speed, and no BBC program is usable like that.
  bool limitSpeed = true;
  wxString discInterface;
  bool showStatusBar = true;
  bool showMenu = true;
  bool fastForwardDiscAccess = false;
  // On by default: a tape plays at real speed, so loading takes minutes.
  bool fastTape = true;
  wxString tapeFolder;  // where "Load tape..." and "Save tape as..." start
  // Where the screenshot, VGM and snapshot file dialogs start: the folder
  // last chosen in each.
  wxString screenshotFolder;
  wxString vgmFolder;
  wxString stateFolder;
  wxString model = "b";
  zmRect windowRect;
  bool windowMaximized = false;

  void Read(wxConfigBase& config);
  void Write(wxConfigBase& config) const;
  bool operator==(const zmMiscConfig&) const = default;
};

struct zmQuickstartConfig {
  zmRect dialogRect;
  std::vector<wxFileName> dirs;  // directories searched for games

  void Read(wxConfigBase& config);
  void Write(wxConfigBase& config) const;
  bool operator==(const zmQuickstartConfig& other) const;
};

// Where the settings go when the INI file cannot be written: one file of a
// fixed name, so that failed saves never leave a pile of files.
inline constexpr const char* zmUnsavedSettingsFile = "vorn-unsaved.ini";

struct zmConfig {
  zmRomsConfig roms;
  zmSoundConfig sound;
  zmKeyboardConfig keyboard;
  zmVideoConfig video;
  zmMiscConfig misc;
  zmQuickstartConfig quickstart;
  zmDiscsConfig discs;
  zmJoystickConfig joystick;
  wxString iniPath;     // the file Save writes
  bool noSave = false;  // when set, Save writes nothing
  // Where Save keeps the settings it cannot write to iniPath; empty for
  // zmUnsavedSettingsFile in the current directory.
  wxString unsavedPath;

  // Reads one INI file over the current settings: a missing key leaves its
  // setting as it was (so an override file changes only what it names). A
  // missing file reads as empty. False when the file exists but cannot be read.
  bool Load(const wxString& path);
  // An override file laid over the settings: as Load, but a file that does
  // not exist is named in a warning (it was asked for) and changes nothing.
  bool LoadOverride(const wxString& path);
  // The file Save writes (a relative path is resolved when saving) and
  // whether to write it at all.
  void SetIniFile(const wxString& path, bool noSaveFlag);
  // Writes the settings into iniPath, keeping whatever else the file holds;
  // on failure leaves the INI file as it was, writes the settings to
  // unsavedPath (or zmUnsavedSettingsFile in the current directory) instead and says both
  // where and why. True when iniPath was written (or noSave is set).
  bool Save();
  // Writes the six sections, ROMs, Sound, Keyboard, Video, Misc, Quickstart.
  void WriteAll(wxConfigBase& config) const;
};

// Clamps value to min..max (a max not above min means no upper bound) and
// warns when it changed.
void ValidateConfigValue(const wxString& name, int32_t& value, int32_t min, int32_t max);

// "single" 0, "interlace" 1, "double" 2, any case; anything else warns and gives 0.
int32_t ParseScanlinesMode(const wxString& text);
wxString FormatScanlinesMode(int32_t mode);

// A rectangle key stands for the four keys key/x, key/y, key/width and
// key/height; when none is present the rectangle stays as it was, when only
// some are it reads as unset.
void ReadRect(wxConfigBase& config, const wxString& key, zmRect& rect);
void WriteRect(wxConfigBase& config, const wxString& key, const zmRect& rect);

// The key of the keymap dialog's rectangle: outside "/Keyboard", whose every
// subgroup is read as a keymap.
extern const char* const zmKeymapDialogRectKey;

// Selects the current keymap by name from the keyboard section (see
// SelectKeymap); the frame keeps the returned pointer until the list changes.
inline const Keymap* zmSetKeymap(zmKeyboardConfig& keyboard, const wxString& name) {
  return SelectKeymap(keyboard.keymaps, keyboard.selectedKeymap, name);
}
