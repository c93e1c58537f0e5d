// A folder of ROM images as the first start uses it: what was found in it,
// in words for the dialog, and its model B set put into the settings (the
// OS, BASIC in slot 15, the filing system in slot 14 with its interface).
// The files stay where they are: the settings name their paths.
#pragma once

#include <wx/string.h>

#include "media/zmKnownRoms.h"

struct zmMiscConfig;
struct zmRomsConfig;

// The sideways slots a folder's set goes into: the OS takes the highest
// language and filing system at start-up, so BASIC boots over the DFS.
inline constexpr int zmBasicSlot = 15;
inline constexpr int zmFsSlot = 14;

// One line per image found (where it goes, or why it is not used), then one
// per missing image of the set and the files of a ROM's size not recognised.
// File names are shown relative to `folder`.
wxString zmDescribeRomFolder(const wxString& folder, const zmRomFolderScan& scan, const zmRomChoice& choice);

// Puts `choice` into the settings. A path left empty in the choice leaves
// its setting as it was. Each path is written back to the INI file as the
// absolute path it is, so that it holds wherever the program starts.
void zmUseRomChoice(const zmRomChoice& choice, zmRomsConfig& roms, zmMiscConfig& misc);
