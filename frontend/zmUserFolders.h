// Where Linux keeps a user's settings and data, after the XDG base
// directory conventions: $XDG_CONFIG_HOME (default ~/.config) and
// $XDG_DATA_HOME (default ~/.local/share). A relative value is not valid
// there and is ignored. Standard library only.
#pragma once

#include <string>

// The user's configuration folder, or empty when neither the variable nor
// $HOME gives an absolute path.
std::string zmXdgConfigHome();
// The user's data folder, likewise.
std::string zmXdgDataHome();
// Makes the folder and any missing parents, each new one private to the
// user (0700, as the XDG conventions ask); true when it exists afterwards.
bool zmMakeUserFolder(const std::string& folder);
