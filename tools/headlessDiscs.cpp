// The runner's disc options.
#include "tools/headlessDiscs.h"

#include <cctype>

#include "machine/bbcDisc.h"
#include "machine/bbcFdc.h"
#include "machine/bbcKeyboard.h"

const char* const kHeadlessDiscUsage =
    "  --interface NAME        disc interface: none (default), acorn1770, opus1770, watford1770,\n"
    "                          chal256, chal512\n"
    "  --mount0 .. --mount3 FILE  disc image for that drive (ssd, bbc, img, dsd, sdd, ddd, adm, adl);\n"
    "                          a double-sided image also fills the paired drive (0 with 2, 1 with 3)\n"
    "  --autoboot              boot the disc in drive 0 (SHIFT held until the first sector is read)\n"
    "  --save-discs            write changed disc images back to their files at the end\n";

namespace {

int MountDrive(const std::string& arg) {
  if (arg.size() == 8 && arg.compare(0, 7, "--mount") == 0 && arg[7] >= '0' && arg[7] <= '3') return arg[7] - '0';
  return -1;
}

std::string InterfaceList() {
  std::string list = "none";
  for (int i = 0; i < bbcFdc::InterfaceCount(); ++i) list += std::string(", ") + bbcFdc::Interfaces()[i]->identifier;
  return list;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

bool IsHeadlessDiscOption(const std::string& arg) {
  return arg == "--interface" || arg == "--autoboot" || arg == "--save-discs" || MountDrive(arg) >= 0;
}

bool ParseHeadlessDiscOption(const std::string& arg, const std::function<std::string()>& value,
                             HeadlessDiscOptions& options, std::string& error) {
  if (arg == "--autoboot") {
    options.autoboot = true;
  } else if (arg == "--save-discs") {
    options.saveDiscs = true;
  } else if (arg == "--interface") {
    options.interfaceName = value();
    if (!SameIgnoringCase(options.interfaceName, "none") && !bbcFdc::FindInterface(options.interfaceName.c_str())) {
      error = "unknown disc interface '" + options.interfaceName + "' (use " + InterfaceList() + ")";
      return false;
    }
  } else if (const int drive = MountDrive(arg); drive >= 0) {
    if (!options.mounts[drive].empty()) {
      error = arg + " is given twice";
      return false;
    }
    options.mounts[drive] = value();
    if (options.mounts[drive].empty()) {
      error = arg + " names no file";
      return false;
    }
  }
  return true;
}

bool HeadlessDiscs::Prepare(const HeadlessDiscOptions& options, std::string& error) {
  options_ = options;
  // Which mount fills each drive, so that two images never share one.
  int filledBy[bbcDisc::slotCount] = {-1, -1, -1, -1};
  for (int drive = 0; drive < bbcDisc::slotCount; ++drive) {
    if (options.mounts[drive].empty()) continue;
    if (filledBy[drive] >= 0) {
      error = "--mount" + std::to_string(drive) + ": drive " + std::to_string(drive) +
              " already holds the second side of the image of --mount" + std::to_string(filledBy[drive]);
      return false;
    }
    // Two drives writing back one file would each overwrite the other's
    // changes, so a file goes into one drive (or one pair, double-sided).
    for (const zmMountedDisc& other : mounted_) {
      if (zmSameFile(options.mounts[drive], other.path)) {
        error = "--mount" + std::to_string(drive) + ": \"" + options.mounts[drive] + "\" is already in drive " +
                std::to_string(other.drive) + "; one image file cannot be in two drives";
        return false;
      }
    }
    zmMountedDisc disc;
    std::string message;
    if (!zmMountDisc(drive, options.mounts[drive], disc, message)) {
      error = message.substr(0, message.find_last_not_of('\n') + 1);
      return false;
    }
    const int count = disc.format.sides;  // side 0 in disc.drive, side 1 in its pair
    for (int side = 0; side < count; ++side) {
      const int filled = side ? disc.drive ^ 2 : disc.drive;
      if (filledBy[filled] >= 0) {
        error = "--mount" + std::to_string(drive) + ": the double-sided image also needs drive " +
                std::to_string(filled) + ", which holds the image of --mount" + std::to_string(filledBy[filled]);
        return false;
      }
      filledBy[filled] = drive;
    }
    mounted_.push_back(disc);
  }
  return true;
}

void HeadlessDiscs::Install() const {
  if (options_.autoboot) bbcKeyboard::autoboot = true;
}

void HeadlessDiscs::AdoptRestoredDiscs(std::string& notes) {
  for (const zmMountedDisc& disc : mounted_)
    notes += "--mount" + std::to_string(disc.drive) + " \"" + disc.path +
             "\": the snapshot's discs replace it in the drives; it is not written\n";
  mounted_.clear();
  for (int drive = 0; drive < bbcDisc::slotCount; ++drive) {
    zmMountedDisc disc;
    if (!zmRestoredDisc(drive, disc)) continue;
    if (disc.path.empty()) unsaveable_[drive] = "the snapshot names no file for it";
    // One file written from two drives would keep only one drive's changes.
    for (const zmMountedDisc& other : mounted_)
      if (!disc.path.empty() && zmSameFile(disc.path, other.path))
        unsaveable_[drive] = "its file " + disc.path + " is drive " + std::to_string(other.drive) + "'s too";
    mounted_.push_back(disc);
  }
}

bool HeadlessDiscs::SaveChanged(std::string& out, std::string& error) const {
  bool allSaved = true;
  for (const zmMountedDisc& disc : mounted_) {
    const std::string drive = "drive " + std::to_string(disc.drive);
    if (!unsaveable_[disc.drive].empty() && bbcDisc::GetStatus(disc.drive) == 2) {
      const std::string why = drive + " changed and was not saved: " + unsaveable_[disc.drive] + "\n";
      if (options_.saveDiscs) {
        error += why;
        allSaved = false;
      } else {
        out += why;
      }
      continue;
    }
    if (!options_.saveDiscs) {
      if (bbcDisc::GetStatus(disc.drive) == 2)
        out += drive + " changed and was not saved: " + disc.path + " (--save-discs writes it back)\n";
      continue;
    }
    bool written = false;
    std::string message;
    if (!zmSaveDiscIfChanged(disc, written, message)) {
      error += message;
      allSaved = false;
    } else if (written) {
      out += "saved drive " + std::to_string(disc.drive) + " to " + disc.path + "\n";
    }
  }
  return allSaved;
}
