// The drive commands: loading a disc image file into a drive (from the menu,
// the command line, Quickstart or a drop), asking before a changed disc is
// discarded, the "Select disc" dialog with its memory per drive, saving and
// unloading.
//
// Drives 0 and 2 are the two sides of one physical drive, 1 and 3 of the
// other; a double-sided image fills a drive and its pair, side 0 in the
// lower one, and is one disc: it is saved, replaced and unloaded whole.
//
// Questions and the file dialog go through zmUserDialogs; messages for the
// user go to the toolkit's log.
#pragma once

#include <array>

#include <wx/string.h>

#include "frontend/zmDriveSlot.h"
#include "frontend/zmUserDialogs.h"

constexpr int zmDriveCount = 4;

inline int zmPairedDrive(int drive) { return drive ^ 2; }

// The file dialog's filter list: "Autodetect" with every extension, then
// one entry per disc format.
wxString zmDiscWildcard();

class zmDrives {
 public:
  // Loads the file into the drive (a double-sided image into the drive and
  // its pair). A read-only file is a write-protected disc. False, with the
  // error logged, when it cannot be loaded, is already in another drive, or
  // the user declines to lose a changed disc; the drives are then as they
  // were. A load that runs out of memory says so (frontend/zmOutOfMemory.h);
  // the drive may then be empty, its disc having been unchanged or given up.
  bool LoadDisc(int drive, const wxFileName& file, zmUserDialogs& user);
  // True unless the drive holds a changed disc and the user says No.
  bool MayUnloadDrive(int drive, zmUserDialogs& user) const;
  // The "Select disc" dialog for the drive, then the load of the chosen
  // file. False when cancelled or the load failed.
  bool SelectDisc(int drive, zmUserDialogs& user);
  // Writes the drive's disc back to its file; the changed mark goes only
  // when the file was written.
  bool SaveDisc(int drive);
  // Empties the drive (and its second side), asking first when it changed.
  bool UnloadDisc(int drive, zmUserDialogs& user);
  // The drive's title line in its submenu: the file's full path while a disc
  // is in the drive, else empty.
  wxString Title(int drive) const;

  // After a snapshot is restored: each drive takes the file its restored
  // image came from (its label), and the shape to save it back in.
  void AdoptRestoredDiscs();

  zmDriveSlot& Slot(int drive) { return slots_[size_t(drive)]; }
  const zmDriveSlot& Slot(int drive) const { return slots_[size_t(drive)]; }

 private:
  // The drive (side 0) holding a disc loaded from that file, other than the
  // disc in drives lo..hi that a load replaces; -1 when there is none.
  int DriveHoldingFile(const wxString& path, int lo, int hi) const;
  // LoadDisc's work, without the guard against running out of memory.
  bool LoadDiscFile(int drive, const wxFileName& file, zmUserDialogs& user);

  std::array<zmDriveSlot, zmDriveCount> slots_;
};
