// A folder of ROM images for the first start.
#include "dialogs/zmRomFolder.h"

#include <system_error>

#include "dialogs/zmDiscInterfaceChoice.h"
#include "frontend/zmConfig.h"

namespace {

wxString InterfaceName(const std::string& identifier) {
  for (const zmDiscInterfaceChoice& choice : zmGetDiscInterfaceChoices())
    if (choice.identifier == identifier) return choice.displayName;
  return wxString::FromUTF8(identifier);
}

// File names are bytes; the program's file-name conversion keeps them so.
wxString PathText(const std::filesystem::path& path) { return wxString(path.c_str(), *wxConvFileName); }

wxString Shown(const std::filesystem::path& path, const std::filesystem::path& folder) {
  return PathText(path.lexically_relative(folder));
}

wxString Use(const zmFoundRom& entry, const zmRomChoice& choice) {
  const zmKnownRom& rom = *entry.rom;
  if (rom.notUsable) return wxString("not used: it ") + rom.notUsable;
  if (entry.path == choice.os) return "the OS ROM";
  if (entry.path == choice.basic) return wxString::Format("slot %d", zmBasicSlot);
  if (entry.path == choice.fs)
    return wxString::Format("slot %d, with the %s disc interface", zmFsSlot, InterfaceName(rom.discInterface));
  const auto kept = choice.fsRoms.find(rom.discInterface);
  if (kept != choice.fsRoms.end() && kept->second == entry.path)
    return wxString::Format("kept for the %s interface (Options > Hardware)", InterfaceName(rom.discInterface));
  return "not used: another copy is";
}

void SetPath(wxString& setting, const std::filesystem::path& path, zmRomsConfig& roms) {
  if (path.empty()) return;
  setting = PathText(path);
  roms.pathsAsRead.texts[setting] = setting;
}

}  // namespace

wxString zmDescribeRomFolder(const wxString& folder, const zmRomFolderScan& scan, const zmRomChoice& choice) {
  // As the scan gives its paths: absolute, without "." or "..".
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::absolute(static_cast<const char*>(folder.fn_str()), ec).lexically_normal();
  wxString text;
  if (!scan.error.empty()) return wxString::Format("The folder cannot be read: %s.\n", wxString::FromUTF8(scan.error));
  for (const zmFoundRom& entry : scan.found)
    text += wxString::Format("%s (%s): %s\n", entry.rom->name, Shown(entry.path, base), Use(entry, choice));
  if (choice.os.empty()) text += "Missing: OS 1.20, without which the BBC cannot start.\n";
  if (choice.basic.empty()) text += "Missing: BBC BASIC II; the BBC will start without a language.\n";
  if (choice.fs.empty())
    text += "Missing: a disc filing system (Acorn 1770 DFS 2.26 or Opus Challenger DFS 1.03); "
            "the BBC will start without discs.\n";
  if (!scan.unknown.empty()) {
    text += wxString::Format("Not recognised (%zu %s of a ROM's size):", scan.unknown.size(),
                             scan.unknown.size() == 1 ? "file" : "files");
    // A few names are enough to tell which files they are.
    for (size_t i = 0; i < scan.unknown.size() && i < 3; ++i) text += " " + Shown(scan.unknown[i], base);
    text += scan.unknown.size() > 3 ? " ...\n" : "\n";
  }
  return text;
}

void zmUseRomChoice(const zmRomChoice& choice, zmRomsConfig& roms, zmMiscConfig& misc) {
  SetPath(roms.osPath, choice.os, roms);
  SetPath(roms.slots[zmBasicSlot].path, choice.basic, roms);
  for (const auto& [identifier, path] : choice.fsRoms) SetPath(roms.fsRoms[identifier], path, roms);
  if (choice.fs.empty()) return;
  SetPath(roms.slots[zmFsSlot].path, choice.fs, roms);
  roms.fsSlot = zmFsSlot;
  misc.discInterface = wxString::FromUTF8(choice.discInterface);
}
