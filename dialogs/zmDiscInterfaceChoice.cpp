// The choices of the Hardware dialog and the filing system slot.
#include "dialogs/zmDiscInterfaceChoice.h"

#include "frontend/zmConfig.h"
#include "machine/bbcFdc.h"
#include "media/zmKnownRoms.h"

const std::vector<zmDiscInterfaceChoice>& zmGetDiscInterfaceChoices() {
  static const std::vector<zmDiscInterfaceChoice> choices = [] {
    std::vector<zmDiscInterfaceChoice> list{{"none", "None", nullptr}};
    for (int i = 0; i < bbcFdc::InterfaceCount(); ++i) {
      const bbcFdcInterface* definition = bbcFdc::Interfaces()[i];
      list.push_back({definition->identifier, definition->name, definition});
    }
    return list;
  }();
  return choices;
}

wxString& zmFsRomPath(zmRomsConfig& roms, const wxString& identifier) { return roms.fsRoms[identifier]; }

namespace {

constexpr int preferredFsSlot = 14;

std::filesystem::path FilePath(const wxString& path) { return std::filesystem::path(static_cast<const char*>(path.fn_str())); }

// The known ROM in a file, or null for an empty path, an unreadable file
// or one Vorn does not know.
const zmKnownRom* KnownRom(const wxString& path, std::string& error) {
  error.clear();
  if (path.empty()) return nullptr;
  return zmIdentifyRomFile(FilePath(path), error);
}

const zmKnownRom* KnownFilingSystem(const wxString& path) {
  std::string error;
  const zmKnownRom* rom = KnownRom(path, error);
  return rom && rom->role == zmRomRole::FilingSystem ? rom : nullptr;
}

bool IsFree(const zmRomSlot& slot) { return slot.path.empty() && !slot.ram; }

// The highest slot holding a filing system ROM Vorn knows, or -1.
int HighestKnownFsSlot(const zmRomsConfig& roms, int below = zmRomSlotCount) {
  for (int slot = below - 1; slot >= 0; --slot)
    if (KnownFilingSystem(roms.slots[size_t(slot)].path)) return slot;
  return -1;
}

wxString InterfaceName(const wxString& identifier) {
  for (const zmDiscInterfaceChoice& choice : zmGetDiscInterfaceChoices())
    if (choice.identifier == identifier) return choice.displayName;
  return identifier;
}

// The path the slot gets: none for "none", the interface's own ROM, or
// (without one) what the slot holds now.
wxString InstalledPath(const zmRomsConfig& roms, int slot, const wxString& identifier) {
  if (identifier == "none") return wxString();
  const auto own = roms.fsRoms.find(identifier);
  if (own != roms.fsRoms.end() && !own->second.empty()) return own->second;
  return roms.slots[size_t(slot)].path;
}

}  // namespace

int zmFsSlotFor(const zmRomsConfig& roms, const wxString& identifier) {
  if (roms.fsSlot >= 0 && roms.fsSlot < zmRomSlotCount) return roms.fsSlot;
  if (const int known = HighestKnownFsSlot(roms); known >= 0) return known;
  if (identifier == "none") return -1;
  if (IsFree(roms.slots[preferredFsSlot])) return preferredFsSlot;
  for (int slot = zmRomSlotCount - 1; slot >= 0; --slot)
    if (IsFree(roms.slots[size_t(slot)])) return slot;
  return -1;
}

void zmInstallFsRom(zmRomsConfig& roms, const wxString& identifier) {
  const int slot = zmFsSlotFor(roms, identifier);
  if (slot < 0) return;
  roms.slots[size_t(slot)].path = InstalledPath(roms, slot, identifier);
  roms.fsSlot = slot;
}

wxString zmFsRomInUse(const zmRomsConfig& roms, const wxString& identifier) {
  const int slot = zmFsSlotFor(roms, identifier);
  if (slot < 0)
    return identifier == "none" ? wxString("No slot holds a filing system ROM.")
                                : wxString("No sideways slot is free for the filing system ROM: empty one in "
                                           "Options > ROMs... and choose it as the FS slot.");
  const wxString path = InstalledPath(roms, slot, identifier);
  if (path.empty()) return wxString::Format("Slot %d will be empty.", slot);
  return wxString::Format("Slot %d will hold %s", slot, path);
}

wxString zmFsRomProblem(const zmRomsConfig& roms, const wxString& identifier) {
  const int slot = zmFsSlotFor(roms, identifier);
  if (identifier == "none" || slot < 0) return wxString();
  const wxString path = InstalledPath(roms, slot, identifier);
  if (path.empty())
    return "The BBC will start without a filing system: choose the interface's ROM with its \"...\" button.";
  std::string error;
  const zmKnownRom* rom = KnownRom(path, error);
  if (!error.empty())
    return wxString::Format("The ROM cannot be read (%s): the hard reset will fail.", wxString::FromUTF8(error));
  if (rom && rom->role != zmRomRole::FilingSystem)
    return wxString::Format("%s is not a filing system: the BBC will start without one.", rom->name);
  if (rom && rom->notUsable)
    return wxString::Format("%s %s: the BBC will start without a filing system.", rom->name, rom->notUsable);
  if (rom && !zmRomDrives(*rom, identifier.utf8_string()))
    return wxString::Format("%s is for the %s interface, not %s: it will not find its disc controller.", rom->name,
                            InterfaceName(wxString::FromUTF8(rom->discInterface)), InterfaceName(identifier));
  if (const int higher = HighestKnownFsSlot(roms); higher > slot)
    return wxString::Format("Slot %d holds %s, which starts before it: empty that slot in Options > ROMs...", higher,
                            KnownFilingSystem(roms.slots[size_t(higher)].path)->name);
  return wxString();
}

wxString zmMatchDiscInterface(zmRomsConfig& roms, zmMiscConfig& misc) {
  if (!misc.discInterface.empty() && misc.discInterface.CmpNoCase("none") != 0) return wxString();
  const int slot = zmFsSlotFor(roms, "none");
  if (slot < 0) return wxString();
  const wxString path = roms.slots[size_t(slot)].path;
  const zmKnownRom* rom = KnownFilingSystem(path);
  if (!rom || rom->notUsable) return wxString();
  const wxString identifier = wxString::FromUTF8(rom->discInterface);
  misc.discInterface = identifier;
  roms.fsSlot = slot;
  wxString& own = zmFsRomPath(roms, identifier);
  if (own.empty()) own = path;
  return wxString::Format("Disc interface: %s, for the %s in slot %d", InterfaceName(identifier), rom->name, slot);
}
