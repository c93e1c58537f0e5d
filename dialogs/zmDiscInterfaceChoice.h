// The choices of the Hardware dialog: no disc interface, or one of the
// machine's disc interfaces; putting the chosen interface's filing system
// ROM into the sideways slot kept for it; and saying, before the hard reset,
// when the machine will not boot the filing system the dialog shows.
//
// Filing system ROMs are told apart by their contents (media/zmKnownRoms.h):
// the OS starts the filing system in the highest slot that claims it, so a
// known filing system ROM elsewhere would start before the chosen one.
#pragma once

#include <vector>

#include <wx/string.h>

struct bbcFdcInterface;
struct zmMiscConfig;
struct zmRomsConfig;

struct zmDiscInterfaceChoice {
  wxString identifier;                        // as stored in the configuration
  wxString displayName;                       // shown to the user
  const bbcFdcInterface* definition = nullptr;  // null for "none"
};

// "none" / "None" first, then every disc interface in the machine's order.
const std::vector<zmDiscInterfaceChoice>& zmGetDiscInterfaceChoices();

// The filing system ROM path of an interface; an identifier the map lacks
// is added with an empty path.
wxString& zmFsRomPath(zmRomsConfig& roms, const wxString& identifier);

// The slot the filing system ROM of `identifier` goes into: the filing
// system slot when one is chosen (0 to 15). Without one, the highest slot
// holding a filing system ROM Vorn knows, which is the one that would start;
// then, for an interface other than "none", slot 14 when it is free (below
// BASIC in 15), else the highest free ROM slot. -1 when there is none.
int zmFsSlotFor(const zmRomsConfig& roms, const wxString& identifier);

// Writes the filing system ROM of `identifier` into the slot zmFsSlotFor
// gives (emptying it for "none") and makes that slot the filing system slot.
// An interface without a ROM of its own keeps the one the slot holds, so the
// running filing system stays. Without a slot nothing is touched. The slot's
// RAM flag is left as it is.
void zmInstallFsRom(zmRomsConfig& roms, const wxString& identifier);

// What zmInstallFsRom will leave in the filing system slot for
// `identifier`, in words for the dialog.
wxString zmFsRomInUse(const zmRomsConfig& roms, const wxString& identifier);

// Why the machine will not boot the filing system of `identifier` once
// zmInstallFsRom has run, in words for the dialog; empty when nothing is
// known to stand in its way. Reads the ROM images.
wxString zmFsRomProblem(const zmRomsConfig& roms, const wxString& identifier);

// With no disc interface chosen, a filing system ROM Vorn knows in a slot
// has no disc controller to drive: chooses its interface, makes its slot the
// filing system slot (when none is) and its ROM the interface's (when it has
// none). Returns what was done, in words, or empty when nothing was.
wxString zmMatchDiscInterface(zmRomsConfig& roms, zmMiscConfig& misc);
