// The ROM images Vorn knows by their contents (the SHA-256 of the whole
// file, whatever the file is called), and the set of them a model B boots
// with: the OS, BASIC for slot 15 and a disc filing system for slot 14 with
// the disc interface it drives. Standard library only, so that the runner
// and the tests can use it without a display.
//
// What each image is and where it goes is taken from the images' own
// headers and the boards they were made for: the OS picks the highest
// language slot and the highest filing system slot at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

enum class zmRomRole { Os, Language, FilingSystem, Other };

struct zmKnownRom {
  const char* name;           // "Acorn 1770 DFS 2.26"
  zmRomRole role;
  const char* discInterface;  // the interface a filing system drives; "" for none
  const char* notUsable;      // why Vorn cannot use it yet; null when it can
  const char* sha256;         // of the whole image, lower-case hex
  const char* alsoDrives = "";  // a second interface the filing system drives
};

// Whether the filing system `rom` drives the disc interface `identifier`.
bool zmRomDrives(const zmKnownRom& rom, const std::string& identifier);

// Every image Vorn knows. Usable filing systems come in the order they are
// preferred: the first one found is the one a folder's set boots with.
std::span<const zmKnownRom> zmKnownRomTable();

// The table's entry for these bytes, or null for an image Vorn does not know.
const zmKnownRom* zmIdentifyRom(std::span<const uint8_t> image);

// The table's entry for the image file at `path`, or null: for a file Vorn
// does not know, and (with `error` saying why) for one it cannot read.
const zmKnownRom* zmIdentifyRomFile(const std::filesystem::path& path, std::string& error);

struct zmFoundRom {
  std::filesystem::path path;
  const zmKnownRom* rom;
};

struct zmRomFolderScan {
  std::vector<zmFoundRom> found;              // in path order
  std::vector<std::filesystem::path> unknown;  // files of a ROM's size with other contents
  std::string error;                           // why the folder could not be read; empty when it could
};

// The known images in `folder` and the folders directly inside it (a ROM
// collection often keeps each machine's set in a folder of its own). Only
// files of a known image's size are read; unreadable entries are passed over.
// The paths are absolute and without "." or "..".
zmRomFolderScan zmScanRomFolder(const std::filesystem::path& folder);

// The model B set chosen from what a scan found. A path is empty when no
// usable image of that role was found.
struct zmRomChoice {
  std::filesystem::path os, basic, fs;
  std::string discInterface = "none";  // the interface of `fs`
  // Every usable filing system found, by the interface it drives, so that
  // switching interfaces later finds its ROM.
  std::map<std::string, std::filesystem::path> fsRoms;
};
zmRomChoice zmChooseRoms(const std::vector<zmFoundRom>& found);
