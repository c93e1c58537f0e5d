// The keymap dialog's work on its list of keymaps.
#include "dialogs/zmKeymapList.h"

int zmFindKeymap(const std::vector<Keymap>& keymaps, const wxString& name) {
  for (size_t i = 0; i < keymaps.size(); ++i)
    if (keymaps[i].name == name) return static_cast<int>(i);
  return -1;
}

int zmFindKeymapToReplace(const std::vector<Keymap>& keymaps, const wxString& name) {
  const int exact = zmFindKeymap(keymaps, name);
  if (exact >= 0) return exact;
  for (size_t i = 0; i < keymaps.size(); ++i)
    if (keymaps[i].name.CmpNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

wxString zmSaveKeymapAs(std::vector<Keymap>& keymaps, const Keymap& edited, const wxString& name) {
  const int replaced = zmFindKeymapToReplace(keymaps, name);
  if (replaced >= 0) {
    keymaps[size_t(replaced)].keys = edited.keys;
    return keymaps[size_t(replaced)].name;
  }
  Keymap added = edited;
  added.name = name;
  keymaps.push_back(std::move(added));
  return name;
}
