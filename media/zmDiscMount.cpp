// Mounting disc image files and saving changed images.
#include "media/zmDiscMount.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "media/zmDiscFile.h"
#include "machine/bbcDisc.h"
#include "media/zmFileReplace.h"

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

int Paired(int drive) { return drive ^ 2; }

std::string DrivesText(const zmDiscFormat& format, int drive) {
  if (format.sides == 1) return "drive " + std::to_string(drive);
  return "drives " + std::to_string(std::min(drive, Paired(drive))) + "+" + std::to_string(std::max(drive, Paired(drive)));
}

}  // namespace

bool zmSameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  namespace fs = std::filesystem;
  std::error_code ec;
  return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

bool zmMountDisc(int drive, const std::string& path, zmMountedDisc& mounted, std::string& message) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path given(path);
  const std::string full = fs::absolute(given, ec).lexically_normal().string();
  if (drive < 0 || drive >= bbcDisc::slotCount || given.filename().empty()) {
    message = "Invalid filename " + Quoted(full) + "\n";
    return false;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  if (!zmReadDiscFile(full, bytes, why)) {
    message = "Failed to load " + Quoted(full) + " (" + why + ")\n";
    return false;
  }
  zmDiscFormat format;
  if (!zmDetectDiscFormat(full, bytes.size(), format)) {
    message = "Cannot determine disc format of file " + Quoted(full) + "\n";
    return false;
  }
  if (bytes.size() % bbcDisc::sectorSize != 0) {
    message = "Failed to load " + DrivesText(format, drive) + " from " + Quoted(full) + " (not a multiple of 256 bytes)\n";
    return false;
  }
  // Whatever the file holds beyond 80 tracks would be cut off when the
  // image is saved back, so such a file is not taken.
  const uint64_t capacity = uint64_t(format.sides) * bbcDisc::trackCount * format.sectors * bbcDisc::sectorSize;
  if (bytes.size() > capacity) {
    message = "Disc image " + Quoted(full) + " holds more than 80 tracks\n";
    return false;
  }
  // The loads check the image before they empty the drives, so a refused
  // image leaves them as they were.
  if (format.sides == 1) {
    if (!bbcDisc::LoadSingle(drive, format.sectors, format.doubleDensity, bytes)) {
      message = "Failed to load drive " + std::to_string(drive) + " from " + Quoted(full) + "\n";
      return false;
    }
    bbcDisc::SetWriteProtected(drive, zmIsReadOnlyFile(full));
    bbcDisc::SetLabel(drive, full);
    mounted = {drive, full, format};
    return true;
  }
  const int lo = std::min(drive, Paired(drive));
  const int hi = std::max(drive, Paired(drive));
  if (!bbcDisc::LoadDouble(lo, format.sectors, format.doubleDensity, bytes)) {
    message = "Failed to load drives " + std::to_string(lo) + "+" + std::to_string(hi) + " from " + Quoted(full) + "\n";
    return false;
  }
  bbcDisc::SetWriteProtected(lo, zmIsReadOnlyFile(full));
  bbcDisc::SetLabel(lo, full);
  mounted = {lo, full, format};
  return true;
}

bool zmRestoredDisc(int drive, zmMountedDisc& restored) {
  const int status = bbcDisc::GetStatus(drive);
  if (status == 0 || status == 3) return false;
  restored.drive = drive;
  restored.path = bbcDisc::Label(drive);
  zmDiscFormat format;
  if (!zmFindDiscFormat(restored.path, format)) format.name = "restored";
  format.sides = bbcDisc::HasSecondSide(drive) ? 2 : 1;
  format.sectors = bbcDisc::SectorsPerTrack(drive);
  format.doubleDensity = bbcDisc::IsDoubleDensity(drive);
  restored.format = format;
  return true;
}

bool zmSaveDiscIfChanged(const zmMountedDisc& mounted, bool& written, std::string& message) {
  written = false;
  if (bbcDisc::GetStatus(mounted.drive) != 2) return true;
  std::vector<uint8_t> bytes;
  // Saved with the format it was loaded with: a double-sided file is never
  // replaced by one of its sides.
  const bool ok = mounted.format.sides == 2 ? bbcDisc::HasSecondSide(mounted.drive) &&
                                                  bbcDisc::SaveDouble(mounted.drive, bytes)
                                            : bbcDisc::SaveSingle(mounted.drive, bytes);
  std::string why = "the drive no longer holds the whole image";
  if (!ok || !zmReplaceFile(mounted.path, bytes, why)) {
    message = "Failed to save file\n" + mounted.path + "\n(" + why + ")\n";
    return false;
  }
  bbcDisc::SetChanged(mounted.drive, false);
  written = true;
  return true;
}
