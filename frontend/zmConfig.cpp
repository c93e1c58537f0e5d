// The configuration record: reading each section from an INI file, writing
// it back, and saving at exit with retries and a temporary-file fallback.
#include "frontend/zmConfig.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <wx/confbase.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "frontend/zmConfigFile.h"
#include "frontend/zmFileHelpers.h"
#include "media/zmFileReplace.h"

const char* const zmKeymapDialogRectKey = "/KeymapDialog/DialogRect";

namespace {

// The disc interfaces that can have a filing system ROM, in reading order.
const char* const discInterfaceNames[] = {"none", "acorn1770", "opus1770", "watford1770", "chal256", "chal512"};

constexpr int saveAttempts = 10;
constexpr int saveRetryMs = 10;

// A whole decimal number in 32 bits, with optional sign and surrounding blanks.
bool ParseInt32(const wxString& text, int32_t& value) {
  const std::string s = text.Strip(wxString::both).ToStdString();
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
    return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

// The key as messages name it: "Sound/Hz".
wxString KeyName(const wxString& key) { return key.StartsWith("/") ? key.substr(1) : key; }

// Integers and booleans: a missing key leaves the value; a value that is not
// a 32-bit number is reported and left too.
bool ReadInt(wxConfigBase& config, const wxString& key, int32_t& value) {
  wxString text;
  if (!config.Read(key, &text)) return false;
  if (ParseInt32(text, value)) return true;
  wxLogWarning("%s: \"%s\" is not a number; keeping %d", KeyName(key), text, value);
  return false;
}

// A switch is a number, any but 0 meaning on; it is written back as 0 or 1,
// so any other number is reported with the value it becomes. A value that is
// not a number is reported with the switch as it stays.
void ReadBool(wxConfigBase& config, const wxString& key, bool& value) {
  int32_t number = value ? 1 : 0;
  if (!ReadInt(config, key, number)) return;
  value = number != 0;
  if (number != 0 && number != 1) wxLogWarning("%s: \"%d\" read as 1", KeyName(key), number);
}

// A path, remembering the form the file gave it. A trailing ",ram" (any
// case) is taken off both forms when `ramSuffix` is given and sets it.
bool ReadPath(wxConfigBase& config, const wxString& key, wxString& path, zmPathsAsRead& asRead,
              bool* ramSuffix = nullptr) {
  wxString text;
  if (!zmReadUnexpanded(config, key, text)) return false;
  const bool expanding = config.IsExpandingEnvVars();
  if (ramSuffix) {
    // Only that suffix is taken off, so a path that itself holds a comma is
    // kept whole.
    const size_t comma = text.rfind(',');
    *ramSuffix = comma != wxString::npos && text.substr(comma).CmpNoCase(",ram") == 0;
    if (*ramSuffix) text.erase(comma);
  }
  path = expanding ? wxExpandEnvVars(text) : text;
  asRead.texts[path] = text;
  return true;
}

// A path read from the file goes back as it was read; one chosen since (in
// a dialog) is written relative to the current directory.
wxString PathToWrite(const wxString& path, const zmPathsAsRead& asRead) {
  return asRead.TextOf(path, zmGetRelativePath(path, "."));
}

void ReadString(wxConfigBase& config, const wxString& key, wxString& value) { config.Read(key, &value); }

void WriteInt(wxConfigBase& config, const wxString& key, int32_t value) {
  config.Write(key, static_cast<long>(value));
}

void WriteBool(wxConfigBase& config, const wxString& key, bool value) { config.Write(key, value ? 1L : 0L); }

wxString SlotKey(int slot) { return wxString::Format("/Roms/%d", slot); }

// The sections whose keys are plain values list them once, in a function
// that takes one of these two: reading and writing then cannot drift apart.
class KeyReader {
 public:
  explicit KeyReader(wxConfigBase& config) : config_(config) {}
  void Int(const wxString& key, int32_t& value) { ReadInt(config_, key, value); }
  void Bool(const wxString& key, bool& value) { ReadBool(config_, key, value); }
  void String(const wxString& key, wxString& value) { ReadString(config_, key, value); }
  void Rect(const wxString& key, zmRect& rect) { ReadRect(config_, key, rect); }
  // A missing key leaves the mode as it was, also under an override file.
  void Scanlines(const wxString& key, int32_t& mode) {
    wxString text;
    if (config_.Read(key, &text)) mode = ParseScanlinesMode(text);
  }

 private:
  wxConfigBase& config_;
};

class KeyWriter {
 public:
  explicit KeyWriter(wxConfigBase& config) : config_(config) {}
  void Int(const wxString& key, int32_t value) { WriteInt(config_, key, value); }
  void Bool(const wxString& key, bool value) { WriteBool(config_, key, value); }
  void String(const wxString& key, const wxString& value) { config_.Write(key, value); }
  void Rect(const wxString& key, const zmRect& rect) { WriteRect(config_, key, rect); }
  void Scanlines(const wxString& key, int32_t mode) { config_.Write(key, FormatScanlinesMode(mode)); }

 private:
  wxConfigBase& config_;
};

// Section is the section's type, const when writing.
template <typename Section, typename Keys>
void SoundKeys(Section& sound, Keys&& keys) {
  keys.Bool("/Sound/Enabled", sound.enabled);
  keys.Int("/Sound/Hz", sound.hz);
  keys.Int("/Sound/Bits", sound.bits);
  keys.Bool("/Sound/Stereo", sound.stereo);
  keys.Int("/Sound/LenFrames", sound.lenFrames);
  for (int i = 0; i < zmSoundChannelCount; ++i) {
    keys.Bool(wxString::Format("/Sound/Stereo/%uLeft", i), sound.left[size_t(i)]);
    keys.Bool(wxString::Format("/Sound/Stereo/%uRight", i), sound.right[size_t(i)]);
  }
  keys.Rect("/Sound/DialogRect", sound.dialogRect);
  keys.Int("/Sound/Volume", sound.volume);
  keys.Bool("/Sound/Raw", sound.raw);
}

template <typename Section, typename Keys>
void VideoKeys(Section& video, Keys&& keys) {
  keys.Int("/Video/Width", video.width);
  keys.Int("/Video/Height", video.height);
  keys.Int("/Video/FrameSkip", video.frameSkip);
  keys.Int("/Video/CleanupFrequency", video.cleanupFrequency);
  keys.Bool("/Video/FullScreen", video.fullScreen);
  keys.Scanlines("/Video/FullScreenScanlinesMode", video.fullScreenScanlines);
  keys.Scanlines("/Video/WindowedScanlinesMode", video.windowedScanlines);
  keys.Int("/Video/FullScreenRefreshRate", video.fullScreenRefreshRate);
  keys.Int("/Video/MonitorType", video.monitorType);
  keys.Bool("/Video/ScreenshotMonitorColours", video.screenshotMonitorColours);
}

template <typename Section, typename Keys>
void MiscKeys(Section& misc, Keys&& keys) {
  keys.Bool("/Misc/LimitSpeed", misc.limitSpeed);
  keys.String("/Misc/DiscInterface", misc.discInterface);
  keys.Bool("/Misc/ShowStatusBar", misc.showStatusBar);
  keys.Bool("/Misc/ShowMenu", misc.showMenu);
  keys.Bool("/Misc/FastForwardDiscAccess", misc.fastForwardDiscAccess);
  keys.Bool("/Misc/FastTape", misc.fastTape);
  keys.String("/Misc/TapeFolder", misc.tapeFolder);
  keys.String("/Misc/ScreenshotFolder", misc.screenshotFolder);
  keys.String("/Misc/VgmFolder", misc.vgmFolder);
  keys.String("/Misc/StateFolder", misc.stateFolder);
  keys.String("/Misc/Model", misc.model);
  keys.Rect("/Misc/WindowRect", misc.windowRect);
  keys.Bool("/Misc/WindowMaximized", misc.windowMaximized);
}

// The output takes 8 or 16 bits per sample; any other stored value becomes
// the nearer of the two.
void ValidateSampleBits(int32_t& bits) {
  if (bits == 8 || bits == 16) return;
  const int32_t old = bits;
  bits = bits <= 12 ? 8 : 16;
  wxLogWarning("%s: invalid value %s, set to %s", "Sound/Bits", wxString::Format("%d", old),
               wxString::Format("%d", bits));
}

}  // namespace

void ValidateConfigValue(const wxString& name, int32_t& value, int32_t min, int32_t max) {
  const int32_t old = value;
  if (value < min)
    value = min;
  else if (max > min && value > max)
    value = max;
  if (value != old)
    wxLogWarning("%s: invalid value %s, set to %s", name, wxString::Format("%d", old),
                 wxString::Format("%d", value));
}

int32_t ParseScanlinesMode(const wxString& text) {
  if (text.CmpNoCase("single") == 0) return 0;
  if (text.CmpNoCase("interlace") == 0) return 1;
  if (text.CmpNoCase("double") == 0) return 2;
  wxLogWarning("Unknown scanlines mode \"%s\" -- using single", text);
  return 0;
}

wxString FormatScanlinesMode(int32_t mode) {
  if (mode == 1) return "interlace";
  if (mode == 2) return "double";
  return "single";
}

void ReadRect(wxConfigBase& config, const wxString& key, zmRect& rect) {
  if (!config.HasEntry(key + "/x") && !config.HasEntry(key + "/y") && !config.HasEntry(key + "/width") &&
      !config.HasEntry(key + "/height"))
    return;
  zmRect read;
  if (ReadInt(config, key + "/x", read.x) && ReadInt(config, key + "/y", read.y) &&
      ReadInt(config, key + "/width", read.width) && ReadInt(config, key + "/height", read.height))
    rect = read;
  else
    rect = zmRect();
}

void WriteRect(wxConfigBase& config, const wxString& key, const zmRect& rect) {
  WriteInt(config, key + "/x", rect.x);
  WriteInt(config, key + "/y", rect.y);
  WriteInt(config, key + "/width", rect.width);
  WriteInt(config, key + "/height", rect.height);
}

// ROMs ---------------------------------------------------------------------

void zmRomsConfig::Read(wxConfigBase& config) {
  ReadPath(config, "/Roms/Os", osPath, pathsAsRead);
  for (int i = 0; i < zmRomSlotCount; ++i) {
    // A trailing ",ram" marks a RAM bank; a missing key leaves the slot as it was.
    ReadPath(config, SlotKey(i), slots[i].path, pathsAsRead, &slots[i].ram);
  }
  ReadRect(config, "/Roms/DialogRect", dialogRect);
  ReadInt(config, "/Roms/FsSlot", fsSlot);
  // Any negative slot means none; one beyond the last slot cannot be used.
  if (fsSlot >= zmRomSlotCount) {
    wxLogWarning("%s: invalid value %d, set to %d", "Roms/FsSlot", fsSlot, -1);
    fsSlot = -1;
  }
  // An empty value takes the interface's ROM away; a missing one leaves it.
  for (const char* name : discInterfaceNames) {
    wxString path;
    if (!ReadPath(config, wxString("/Roms/fs_rom_") + name, path, pathsAsRead)) continue;
    if (path.empty())
      fsRoms.erase(name);
    else
      fsRoms[name] = path;
  }
}

void zmRomsConfig::Write(wxConfigBase& config) const {
  config.Write("/Roms/Os", PathToWrite(osPath, pathsAsRead));
  for (int i = 0; i < zmRomSlotCount; ++i) {
    wxString value = PathToWrite(slots[i].path, pathsAsRead);
    if (slots[i].ram) value += ",ram";
    config.Write(SlotKey(i), value);
  }
  WriteRect(config, "/Roms/DialogRect", dialogRect);
  WriteInt(config, "/Roms/FsSlot", fsSlot);
  for (const auto& [name, path] : fsRoms)
    if (!path.empty()) config.Write("/Roms/fs_rom_" + name, PathToWrite(path, pathsAsRead));
}

// Sound --------------------------------------------------------------------

void zmSoundConfig::Read(wxConfigBase& config) {
  SoundKeys(*this, KeyReader(config));
  // The host sound output cannot take values outside these; a zero rate or
  // length would leave it without a buffer to play.
  ValidateConfigValue("Sound/Hz", hz, 8000, 192000);
  ValidateSampleBits(bits);
  ValidateConfigValue("Sound/LenFrames", lenFrames, 1, 50);
  ValidateConfigValue("Sound/Volume", volume, 0, 100);
}

void zmSoundConfig::Write(wxConfigBase& config) const { SoundKeys(*this, KeyWriter(config)); }

// Keyboard -----------------------------------------------------------------

void zmKeyboardConfig::Read(wxConfigBase& config) {
  wxString linksText;
  if (config.Read("/Keyboard/Keylinks", &linksText)) ParseKeyboardLinks(linksText, links);
  ReadKeymaps(config, keymaps);
  if (keymaps.empty()) {
    // A fresh install has none: the default is what it should get, so this
    // is logged without a box (the status level, which the toolkit shows
    // in no box; a copy goes to standard error).
    keymaps.push_back(GetDefaultKeymap());
    wxLogGeneric(wxLOG_Status, "No keymaps found -- adding default UK QWERTY\n");
  }
  ReadString(config, "/Keyboard/SelectedKeymap", selectedKeymap);
  config.Read("/Keyboard/ByCharacter", &byCharacter);
  ReadRect(config, zmKeymapDialogRectKey, dialogRect);
}

void zmKeyboardConfig::Write(wxConfigBase& config) const {
  config.Write("/Keyboard/Keylinks", FormatKeyboardLinks(links));
  WriteKeymaps(config, keymaps);
  config.Write("/Keyboard/SelectedKeymap", selectedKeymap);
  config.Write("/Keyboard/ByCharacter", byCharacter);
  WriteRect(config, zmKeymapDialogRectKey, dialogRect);
}

// Video --------------------------------------------------------------------

void zmVideoConfig::Read(wxConfigBase& config) {
  VideoKeys(*this, KeyReader(config));
  ValidateConfigValue("Video/Width", width, 640, 800);
  ValidateConfigValue("Video/Height", height, 256, 312);
  ValidateConfigValue("Video/FrameSkip", frameSkip, 1, 50);
  ValidateConfigValue("Video/CleanupFrequency", cleanupFrequency, 1, -1);
  ValidateConfigValue("Video/MonitorType", monitorType, 0, 3);
}

void zmVideoConfig::Write(wxConfigBase& config) const { VideoKeys(*this, KeyWriter(config)); }

// Misc ---------------------------------------------------------------------

void zmMiscConfig::Read(wxConfigBase& config) {
  MiscKeys(*this, KeyReader(config));
  // An interface the program does not know would quietly give none; an
  // empty one is none.
  bool known = discInterface.empty();
  for (const char* name : discInterfaceNames) known = known || discInterface.CmpNoCase(name) == 0;
  if (!known) {
    wxLogWarning("%s: unknown disc interface \"%s\", set to %s", "Misc/DiscInterface", discInterface, "none");
    discInterface = "none";
  }
}

void zmMiscConfig::Write(wxConfigBase& config) const { MiscKeys(*this, KeyWriter(config)); }

// Quickstart ---------------------------------------------------------------

void zmQuickstartConfig::Read(wxConfigBase& config) {
  for (unsigned n = 0;; ++n) {
    wxString value;
    if (!config.Read(wxString::Format("/Quickstart/Dirs/%u", n), &value)) break;
    const wxFileName dir = wxFileName::DirName(value);
    // The root directory has no components but is a directory all the same.
    if (dir.GetDirCount() == 0 && dir.GetName().empty() && !dir.IsAbsolute()) {
      wxLogWarning("Ignoring invalid quickstart dir\n%s", value);
      continue;
    }
    dirs.push_back(dir);
  }
  ReadRect(config, "/Quickstart/DialogRect", dialogRect);
}

void zmQuickstartConfig::Write(wxConfigBase& config) const {
  config.DeleteGroup("/Quickstart/Dirs");
  for (size_t n = 0; n < dirs.size(); ++n)
    config.Write(wxString::Format("/Quickstart/Dirs/%u", static_cast<unsigned>(n)), dirs[n].GetFullPath());
  WriteRect(config, "/Quickstart/DialogRect", dialogRect);
}

bool zmQuickstartConfig::operator==(const zmQuickstartConfig& other) const {
  if (dialogRect != other.dialogRect || dirs.size() != other.dirs.size()) return false;
  for (size_t i = 0; i < dirs.size(); ++i)
    if (dirs[i].GetFullPath() != other.dirs[i].GetFullPath()) return false;
  return true;
}

// The whole record ---------------------------------------------------------

bool zmConfig::Load(const wxString& path) {
  std::unique_ptr<zmConfigFile> file = zmOpenConfigFile(zmGetAbsolutePath(path));
  wxConfigBase& config = file->Config();
  config.SetExpandEnvVars(true);
  roms.Read(config);
  sound.Read(config);
  keyboard.Read(config);
  video.Read(config);
  misc.Read(config);
  quickstart.Read(config);
  discs.Read(config);
  joystick.Read(config);
  // Reading changed nothing, so closing writes nothing.
  return file->IsReadable();
}

bool zmConfig::LoadOverride(const wxString& path) {
  if (!wxFileName::Exists(path)) {
    wxLogWarning("The override file \"%s\" does not exist; it is ignored", path);
    return false;
  }
  return Load(path);
}

void zmConfig::SetIniFile(const wxString& path, bool noSaveFlag) {
  iniPath = wxFileName(path).GetFullPath();
  noSave = noSaveFlag;
}

void zmConfig::WriteAll(wxConfigBase& config) const {
  roms.Write(config);
  sound.Write(config);
  keyboard.Write(config);
  video.Write(config);
  misc.Write(config);
  quickstart.Write(config);
  discs.Write(config);
  joystick.Write(config);
}

bool zmConfig::Save() {
  if (noSave) return true;
  bool saved = false;
  std::string why;
  // Read again (what the file says was told when it was loaded), so that
  // what was added to it meanwhile is kept.
  std::unique_ptr<zmConfigFile> file = zmOpenConfigFile(iniPath, true);
  WriteAll(file->Config());
  {
    // A read-only file is the user's wish that it stay as it is: no retries.
    const int attempts = zmIsReadOnlyFile(std::string(iniPath.fn_str())) ? 1 : saveAttempts;
    const int failures =
        zmFlushWithRetries([&] { return file->Flush(); }, attempts, [] { wxMilliSleep(saveRetryMs); });
    saved = failures < attempts;
    why = file->Why();
    if (saved && failures >= 1)
      wxLogMessage("File saved OK despite warnings\nProbably Norton Anti Virus or Developer Studio...");
  }

  if (!saved) {
    // The settings are kept in one file of a fixed name in the current
    // directory, replaced by each failed save, so that such files never pile
    // up; it holds the INI file's own groups too, as a save would have.
    const wxString fallback = unsavedPath.empty() ? zmGetAbsolutePath(zmUnsavedSettingsFile) : unsavedPath;
    std::string spareWhy;
    const bool kept = file->SaveCopy(fallback, spareWhy);
    if (kept)
      wxLogWarning("The settings could not be saved to \"%s\" (%s).\nThey were saved to \"%s\" instead.", iniPath,
                   wxString::FromUTF8(why), fallback);
    else
      wxLogWarning("The settings could not be saved to \"%s\" (%s), nor to \"%s\" (%s).", iniPath,
                   wxString::FromUTF8(why), fallback, wxString::FromUTF8(spareWhy));
  }
  file->Close();

  wxLog::FlushActive();
  return saved;
}
