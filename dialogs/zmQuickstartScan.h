// Finding the games of the Quickstart list: every disc image under a set of
// game directories, to any depth, with pairs of single-sided images of one
// game (Name_a and Name_b, Name-0 and Name-1) joined into one entry that
// stands for both sides.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

struct zmGameEntry {
  wxFileName file;        // the disc image (first side)
  wxString name;          // the file's name without folder and extension
  wxString ext;           // the file's extension in lower case
  bool doubleSided = false;
  wxFileName secondFile;  // the second side, when doubleSided
  wxString display;       // name, plus " (DS)" when doubleSided
};

// Whether a (lower-case) extension is one of the disc image formats', and
// whether that format has a single side.
bool zmIsDiscImageExtension(const wxString& ext);
bool zmIsSingleSidedExtension(const wxString& ext);

// A candidate entry for a disc image file (not double-sided).
zmGameEntry zmMakeGameEntry(const wxFileName& file);

// Whether two adjacent candidates are the two sides of one game.
bool zmIsDoubleSidedPair(const zmGameEntry& first, const zmGameEntry& second);

// Sorts by display text without regard to case (stable).
void zmSortGameEntries(std::vector<zmGameEntry>& entries);

// Sorts one folder's candidates and joins the pairs: walking the list, a
// candidate and the next one that form a pair become one double-sided entry.
void zmPairDoubleSided(std::vector<zmGameEntry>& candidates);

// Appends the games of `dir` and of all its subdirectories: each folder's own
// games first (sorted and paired), then its subfolders' in listing order.
// `visited` holds the real paths of the folders scanned so far; a folder
// reached again through a link is not scanned again, so the scan ends.
// Prints each file's full path to the standard output as a trace.
void zmScanGameDirectory(const wxFileName& dir, std::vector<zmGameEntry>& games, std::set<std::string>& visited);

// The games of every directory of the list, in list order.
std::vector<zmGameEntry> zmScanGameDirectories(const std::vector<wxFileName>& dirs);
