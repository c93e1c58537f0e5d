// Mounting disc image files in the drives and writing changed images back,
// without questions to the user: what the runner does for its mount and save
// options, and what the desktop program's drive commands build on.
//
// Nothing here loses a disc: a file that cannot be used leaves the drive as
// it was, an image is written back only when it has changed, always with
// the format it was loaded with, and through a temporary file renamed into
// place.
#pragma once

#include <string>

#include "media/zmDiscFormat.h"

// A disc image file and the drives it fills.
struct zmMountedDisc {
  int drive = -1;    // the drive holding side 0 (the lower of the pair when double-sided)
  std::string path;  // absolute
  zmDiscFormat format;
};

// Whether the two paths name one file (also through links or other names).
bool zmSameFile(const std::string& a, const std::string& b);

// Loads the file into the drive, a double-sided image into the drive and its
// paired drive (side 0 in the lower one). A read-only file is a
// write-protected disc. On failure returns false with the message for the
// user, one line with its reason; the drives keep what they held.
bool zmMountDisc(int drive, const std::string& path, zmMountedDisc& mounted, std::string& message);

// After a snapshot is restored: the disc in the drive as the file it came
// from (the label the snapshot keeps, empty when it names none) in the
// shape the drive holds it, so that a save writes it back there and never
// over another file. False for an empty drive and for the second side of
// its pair's double-sided disc.
bool zmRestoredDisc(int drive, zmMountedDisc& restored);

// Writes the image back to its file when the drive reports it changed, then
// marks it unchanged. `written` says whether the file was written. On
// failure the file is as it was and the image stays marked changed.
bool zmSaveDiscIfChanged(const zmMountedDisc& mounted, bool& written, std::string& message);
