// The keymap dialog's work on its list of keymaps: finding a keymap by name
// and saving the edited keymap under a name.
#pragma once

#include <vector>

#include <wx/string.h>

#include "dialogs/zmKeymap.h"

// The index of the first keymap named exactly `name` (case counts), or -1.
int zmFindKeymap(const std::vector<Keymap>& keymaps, const wxString& name);

// The keymap a save under `name` replaces: the one named exactly so, else
// the first whose name differs only in case (the INI file's groups ignore
// case, so two such keymaps could not both be kept); -1 when there is none.
int zmFindKeymapToReplace(const std::vector<Keymap>& keymaps, const wxString& name);

// Saves the edited keymap's bindings under `name`: over the keymap that name
// replaces (which keeps its own spelling), or appended to the list as a new
// keymap. Returns the name the saved keymap has in the list.
wxString zmSaveKeymapAs(std::vector<Keymap>& keymaps, const Keymap& edited, const wxString& name);
