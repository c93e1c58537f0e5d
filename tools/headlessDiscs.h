// The runner's disc options: which disc interface the machine has, the disc
// image files in its four drives, booting the disc in drive 0 with SHIFT
// held, and writing changed images back to their files at the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/zmDiscMount.h"

struct bbcFdcInterface;

struct HeadlessDiscOptions {
  std::string interfaceName = "none";
  std::string mounts[4];
  bool autoboot = false;
  bool saveDiscs = false;
};

// The usage lines of the disc options.
extern const char* const kHeadlessDiscUsage;

// True when arg names a disc option.
bool IsHeadlessDiscOption(const std::string& arg);
// Takes one disc option, calling value() for its value; false with the
// reason when the value is not usable.
bool ParseHeadlessDiscOption(const std::string& arg, const std::function<std::string()>& value,
                             HeadlessDiscOptions& options, std::string& error);

class HeadlessDiscs {
 public:
  // Looks up the interface and loads the images into the drives, before the
  // machine runs. False with the message when an interface is unknown or an
  // image cannot be used.
  bool Prepare(const HeadlessDiscOptions& options, std::string& error);
  // After machine setup (which installs the interface by its name): for an
  // autoboot, holds SHIFT until the filing system reads its first sector.
  void Install() const;
  // After a snapshot is restored: the drives hold the snapshot's discs, each
  // belonging to the file it came from (as in the desktop program), and
  // the mounts given are no longer in them: `notes` names those.
  void AdoptRestoredDiscs(std::string& notes);
  // The discs in the drives, each with the file it is saved to.
  const std::vector<zmMountedDisc>& Mounted() const { return mounted_; }
  // Writes every changed image back to its file (never an unchanged one),
  // reporting each file written on `out`; without --save-discs reports on
  // `out` each changed drive that was not saved. False when any save
  // failed or a restored disc names no file to save to (or a file that
  // another drive's disc is saved to); the reasons are in `error`.
  bool SaveChanged(std::string& out, std::string& error) const;

 private:
  HeadlessDiscOptions options_;
  std::vector<zmMountedDisc> mounted_;
  // Per drive, why its restored disc has no file to be saved to; empty when it has one.
  std::string unsaveable_[4];
};
