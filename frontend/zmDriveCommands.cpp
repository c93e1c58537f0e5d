// Loading, saving and unloading disc images in the four drives.
#include "frontend/zmDriveCommands.h"

#include <algorithm>
#include <vector>

#include <wx/log.h>

#include "frontend/zmFileHelpers.h"
#include "frontend/zmOutOfMemory.h"
#include "host/hostTrace.h"
#include "machine/bbcDisc.h"
#include "media/zmDiscFile.h"
#include "media/zmDiscMount.h"
#include "media/zmFileReplace.h"

wxString zmDiscWildcard() {
  wxString all;
  wxString perFormat;
  for (const zmDiscFormat& format : zmGetDiscFormats()) {
    wxString patterns;
    for (const std::string& extension : format.extensions) {
      if (!patterns.empty()) patterns += ";";
      patterns += "*." + wxString::FromUTF8(extension);
    }
    if (!all.empty()) all += ";";
    all += patterns;
    perFormat += wxString::FromUTF8(format.name) + "(" + patterns + ")|" + patterns + "|";
  }
  return "Autodetect (" + all + ")|" + all + "|" + perFormat;
}

namespace {

bool ValidDrive(int drive) { return drive >= 0 && drive < zmDriveCount; }

// The drive that owns the disc in `drive`: its pair when it holds the
// second side of the pair's double-sided image.
int OwnerOf(int drive) { return bbcDisc::GetStatus(drive) == 3 ? zmPairedDrive(drive) : drive; }

wxString DrivesText(const zmDiscFormat& format, int lo, int hi) {
  return format.sides == 2 ? wxString::Format("drives %d+%d", lo, hi) : wxString::Format("drive %d", lo);
}

// Whether the file image can be built into the drives and saved back whole.
// Checked before any drive is emptied, so that a refused file never costs
// the user the disc that was in the drive.
bool Loadable(const zmDiscFormat& format, size_t size, int lo, int hi, const wxString& path) {
  if (size % bbcDisc::sectorSize != 0) {
    wxLogError("Failed to load %s from \"%s\"\n(not a multiple of 256 bytes)\n", DrivesText(format, lo, hi), path);
    return false;
  }
  // What lies beyond 80 tracks would be lost when the image is saved back.
  const uint64_t capacity = uint64_t(format.sides) * bbcDisc::trackCount * uint64_t(format.sectors) * bbcDisc::sectorSize;
  if (size > capacity) {
    wxLogError("Disc image \"%s\" holds more than 80 tracks\n", path);
    return false;
  }
  return true;
}

}  // namespace

int zmDrives::DriveHoldingFile(const wxString& path, int lo, int hi) const {
  for (int drive = 0; drive < zmDriveCount; ++drive) {
    const int status = bbcDisc::GetStatus(drive);
    if (status != 1 && status != 2) continue;  // empty, or a second side
    if (drive == lo || drive == hi) continue;  // the disc this load replaces
    if (bbcDisc::HasSecondSide(drive) && (zmPairedDrive(drive) == lo || zmPairedDrive(drive) == hi)) continue;
    if (zmSameFile(std::string(Slot(drive).fileName.GetFullPath().fn_str()), std::string(path.fn_str()))) return drive;
  }
  return -1;
}

bool zmDrives::LoadDisc(int drive, const wxFileName& file, zmUserDialogs& user) {
  return zmLoadWithinMemory(file.GetFullPath(), [&] { return LoadDiscFile(drive, file, user); });
}

bool zmDrives::LoadDiscFile(int drive, const wxFileName& file, zmUserDialogs& user) {
  if (!ValidDrive(drive)) return false;
  const wxString path = file.GetFullPath();
  HostTrace("%s\n", static_cast<const char*>(path.utf8_str()));
  if (!file.HasName() && file.GetDirCount() == 0) {
    wxLogError("Invalid filename \"%s\"\n", path);
    return false;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  if (!zmReadDiscFile(std::string(path.fn_str()), bytes, why)) {
    wxLogError("Failed to load \"%s\"\n(%s)\n", path, wxString::FromUTF8(why));
    return false;
  }
  const wxFileName absolute(zmGetAbsolutePath(path));
  zmDiscFormat format;
  if (!zmDetectDiscFormat(absolute.GetFullPath().utf8_string(), bytes.size(), format)) {
    wxLogError("Cannot determine disc format of file \"%s\"\n", path);
    return false;
  }

  // Two drives writing back one file would each overwrite the other's
  // changes: a file is in one drive, or in one pair as a double-sided disc.
  const int lo = format.sides == 2 ? std::min(drive, zmPairedDrive(drive)) : drive;
  const int hi = format.sides == 2 ? std::max(drive, zmPairedDrive(drive)) : OwnerOf(drive);
  if (const int holder = DriveHoldingFile(absolute.GetFullPath(), lo, hi); holder >= 0) {
    wxLogError("\"%s\" is already in drive %d.\nOne disc image file cannot be in two drives.", path, holder);
    return false;
  }
  const bool readOnly = zmIsReadOnlyFile(std::string(absolute.GetFullPath().fn_str()));

  if (format.sides == 1) {
    if (!Loadable(format, bytes.size(), drive, drive, path)) return false;
    // A single-sided disc replaces the whole disc in the drive, also when
    // the drive held only the second side of its pair's disc.
    const int owner = OwnerOf(drive);
    if (!MayUnloadDrive(owner, user)) return false;
    bbcDisc::Unload(owner);
    if (!bbcDisc::LoadSingle(drive, format.sectors, format.doubleDensity, bytes)) {
      wxLogError("Failed to load drive %d from \"%s\"\n", drive, path);
      return false;
    }
    bbcDisc::SetWriteProtected(drive, readOnly);
    Slot(drive).fileName = absolute;
    Slot(drive).format = format;
    bbcDisc::SetLabel(drive, absolute.GetFullPath().utf8_string());
    return true;
  }

  const int paired = zmPairedDrive(drive);
  if (!Loadable(format, bytes.size(), lo, hi, path)) return false;
  if (!MayUnloadDrive(drive, user)) return false;
  // A pair that holds this drive's second side goes with the drive.
  if (bbcDisc::GetStatus(paired) != 3 && !MayUnloadDrive(paired, user)) return false;
  bbcDisc::Unload(lo);
  bbcDisc::Unload(hi);
  if (!bbcDisc::LoadDouble(lo, format.sectors, format.doubleDensity, bytes)) {
    wxLogError("Failed to load drives %d+%d from \"%s\"\n", lo, hi, path);
    return false;
  }
  bbcDisc::SetWriteProtected(lo, readOnly);
  Slot(lo).fileName = absolute;
  Slot(lo).format = format;
  bbcDisc::SetLabel(lo, absolute.GetFullPath().utf8_string());
  return true;
}

bool zmDrives::MayUnloadDrive(int drive, zmUserDialogs& user) const {
  if (!ValidDrive(drive) || bbcDisc::GetStatus(drive) != 2) return true;
  const int paired = zmPairedDrive(drive);
  wxString text = wxString::Format("Drive %d contains \"%s\".\n", drive, Slot(drive).fileName.GetFullPath());
  if (bbcDisc::GetStatus(paired) == 3)
    text += wxString::Format("(Unloading drive %d will also unload drive %d.)\n\n", drive, paired);
  text += "This disc image has changed.\n";
  text += "If you continue, these changes will be lost.\n\n";
  text += "Do you want to continue?";
  return user.AskYesNo(text, wxString::Format("Unload drive %d", drive), true);
}

namespace {

// The dialog starts in the folder of the file chosen last time.
wxString StartDirectory(const wxString& lastPath) {
  if (lastPath.empty() || wxFileName::DirExists(lastPath)) return lastPath;
  return wxFileName(lastPath).GetPath();
}

}  // namespace

bool zmDrives::SelectDisc(int drive, zmUserDialogs& user) {
  if (!ValidDrive(drive)) return false;
  zmDriveSlot& slot = Slot(drive);
  const zmDiscRequest request{"Select disc", StartDirectory(slot.lastPath), zmDiscWildcard(), slot.filterIndex};
  wxString path;
  int filterIndex = slot.filterIndex;
  if (!user.ChooseDisc(request, path, filterIndex)) return false;
  slot.filterIndex = filterIndex;
  slot.lastPath = path;
  return LoadDisc(drive, wxFileName(path), user);
}

bool zmDrives::SaveDisc(int drive) {
  if (!ValidDrive(drive)) return false;
  const zmDriveSlot& slot = Slot(drive);
  const wxString path = slot.fileName.GetFullPath();
  // The image is written back in the shape it was loaded in: a double-sided
  // file is never replaced by one of its sides.
  std::vector<uint8_t> bytes;
  bool haveImage = false;
  if (bbcDisc::HasSecondSide(drive))
    haveImage = slot.format.sides == 2 && bbcDisc::SaveDouble(drive, bytes);
  else if (bbcDisc::GetStatus(drive) != 3)
    haveImage = slot.format.sides == 1 && bbcDisc::SaveSingle(drive, bytes);
  std::string why = "the drive does not hold the whole image";
  if (!haveImage || path.empty() || !zmSaveFile(path, bytes, why)) {
    wxLogWarning("Failed to save file\n%s\n(%s)", path, wxString::FromUTF8(why));
    return false;
  }
  bbcDisc::SetChanged(drive, false);
  return true;
}

bool zmDrives::UnloadDisc(int drive, zmUserDialogs& user) {
  if (!ValidDrive(drive)) return false;
  // The second side of a double-sided disc is unloaded with its first side.
  const int owner = OwnerOf(drive);
  if (bbcDisc::GetStatus(owner) == 2 &&
      !user.AskYesNo("If this drive is unloaded, changes will be lost.\n\nAre you sure?",
                     wxString::Format("Unload drive %d", owner), false))
    return false;
  bbcDisc::Unload(owner);
  return true;
}

wxString zmDrives::Title(int drive) const {
  if (!ValidDrive(drive) || bbcDisc::GetStatus(drive) == 0) return wxEmptyString;
  return Slot(drive).fileName.GetFullPath();
}

void zmDrives::AdoptRestoredDiscs() {
  for (int drive = 0; drive < zmDriveCount; ++drive) {
    zmDriveSlot& slot = Slot(drive);
    const int status = bbcDisc::GetStatus(drive);
    if (status == 0) continue;  // an empty drive keeps its remembered file for the next dialog
    zmMountedDisc restored;
    if (!zmRestoredDisc(drive, restored)) {  // the second side: its file is the first side's
      slot.fileName.Clear();
      continue;
    }
    slot.fileName = restored.path.empty() ? wxFileName() : wxFileName(wxString::FromUTF8(restored.path));
    slot.format = restored.format;
  }
}
