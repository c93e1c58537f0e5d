// The choices of the Hardware dialog and the filing system slot.
#include "dialogs/zmDiscInterfaceChoice.h"

#include "frontend/zmConfig.h"
#include "machine/bbcFdc.h"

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

void zmInstallFsRom(zmRomsConfig& roms, const wxString& identifier) {
  // Stored slots below 0 (or, from elsewhere, above 15) mean no slot.
  if (roms.fsSlot < 0 || roms.fsSlot >= zmRomSlotCount) return;
  roms.slots[size_t(roms.fsSlot)].path = zmFsRomPath(roms, identifier);
}
