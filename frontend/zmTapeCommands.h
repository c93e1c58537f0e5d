// The cassette deck as the desktop program offers it: the Tape submenu of
// the File menu (load, rewind, eject, save as), a tape image dropped on the
// window, the status bar's tape field and the Fast tape rule.
//
// Tape images are read by media/zmTapeImage.h into the core's deck
// (machine/bbcTape.h); what the machine records stays in memory until
// "Save tape as..." writes the whole tape as a UEF file. The folder of the
// last tape loaded or saved is kept in /Misc/TapeFolder.
#pragma once

#include <wx/string.h>

class zmUserDialogs;
struct zmMiscConfig;

// Loads the image into the deck, in place of the tape there; notes on the
// image go to the verbose log. False (the reason shown to the user) when the
// file cannot be used: the tape in the deck stays.
bool zmLoadTape(const wxString& path, zmMiscConfig& misc);
// "Load tape...": asks for the file, starting in the tape folder.
void zmChooseAndLoadTape(zmUserDialogs& dialogs, zmMiscConfig& misc);
// "Rewind tape": the head goes back to the start of the tape.
void zmRewindTape();
// "Eject tape": asks first when the machine recorded onto the tape since it
// was loaded or saved (zmMayDiscardTape). False when the tape stays.
bool zmEjectTape(zmUserDialogs& dialogs, zmMiscConfig& misc);
// "Save tape as...": asks for the file and writes the whole tape as UEF.
// False when cancelled or not written (the reason shown to the user).
bool zmSaveTapeAs(zmUserDialogs& dialogs, zmMiscConfig& misc);
// Before the tape goes (eject, another tape, the program ends) with
// recordings not saved: Save, Discard or Cancel, as for a changed disc.
// Save goes through "Save tape as..."; false to keep the tape (cancelled,
// or the save did not happen).
bool zmMayDiscardTape(zmUserDialogs& dialogs, zmMiscConfig& misc);

// One of the Tape submenu's items (zmID_TAPE_LOAD to zmID_TAPE_SAVE).
void zmTapeCommand(int id, zmUserDialogs& dialogs, zmMiscConfig& misc);

// Whether the deck holds a tape (the Tape submenu enables its items by it).
bool zmTapeLoaded();
// The status field: "Tape 02:15 >" while the motor runs, "Tape 02:15" while
// it stands, "No tape"; a '*' marks recordings not saved yet.
wxString zmTapeFieldText();
// Fast tape: the setting is on and the tape plays (motor on, not recording,
// not at the end).
bool zmFastTapeNow(const zmMiscConfig& misc);
