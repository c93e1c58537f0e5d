// A ROM folder at the first start: the words the dialog shows for what was
// found, and the set put into the settings with absolute paths.
#include "dialogs/zmRomFolder.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "frontend/zmConfig.h"

namespace {

const zmKnownRom& Known(const std::string& name) {
  for (const zmKnownRom& rom : zmKnownRomTable())
    if (name == rom.name) return rom;
  throw std::runtime_error("no table entry " + name);
}

zmRomFolderScan FullFolder() {
  zmRomFolderScan scan;
  scan.found = {{"/roms/basic2.rom", &Known("BBC BASIC II")},
                {"/roms/chal103.rom", &Known("Opus Challenger DFS 1.03")},
                {"/roms/dfs226.rom", &Known("Acorn 1770 DFS 2.26")},
                {"/roms/dnfs120.rom", &Known("Acorn DNFS 1.20")},
                {"/roms/master/mos320.rom", &Known("Master 128 MOS 3.20")},
                {"/roms/os12.rom", &Known("OS 1.20")}};
  return scan;
}

TEST(RomFolder, SaysWhereEachImageGoesOrWhyItIsNotUsed) {
  const zmRomFolderScan scan = FullFolder();
  EXPECT_EQ(zmDescribeRomFolder("/roms", scan, zmChooseRoms(scan.found)),
            "BBC BASIC II (basic2.rom): slot 15\n"
            "Opus Challenger DFS 1.03 (chal103.rom): kept for the Opus CHALLENGER 256K interface (Options > Hardware)\n"
            "Acorn 1770 DFS 2.26 (dfs226.rom): slot 14, with the Acorn 1770 disc interface\n"
            "Acorn DNFS 1.20 (dnfs120.rom): not used: it needs the Intel 8271 disc controller, which Vorn does not "
            "emulate yet\n"
            "Master 128 MOS 3.20 (master/mos320.rom): not used: it is for the Master 128, which Vorn does not "
            "emulate yet\n"
            "OS 1.20 (os12.rom): the OS ROM\n");
}

TEST(RomFolder, NamesWhatIsMissingAndTheFilesNotRecognised) {
  zmRomFolderScan scan;
  scan.found = {{"/r/dnfs.rom", &Known("Acorn DNFS 1.20")}};
  scan.unknown = {"/r/a.rom", "/r/b.rom", "/r/sub/c.rom", "/r/d.rom"};
  EXPECT_EQ(zmDescribeRomFolder("/r", scan, zmChooseRoms(scan.found)),
            "Acorn DNFS 1.20 (dnfs.rom): not used: it needs the Intel 8271 disc controller, which Vorn does not "
            "emulate yet\n"
            "Missing: OS 1.20, without which the BBC cannot start.\n"
            "Missing: BBC BASIC II; the BBC will start without a language.\n"
            "Missing: a disc filing system (Acorn 1770 DFS 2.26 or Opus Challenger DFS 1.03); the BBC will start "
            "without discs.\n"
            "Not recognised (4 files of a ROM's size): a.rom b.rom sub/c.rom ...\n");

  scan = {};
  scan.error = "Permission denied";
  EXPECT_EQ(zmDescribeRomFolder("/r", scan, zmChooseRoms(scan.found)),
            "The folder cannot be read: Permission denied.\n");
}

TEST(RomFolder, TheSetFillsTheOsSlotsInterfaceAndEachFilingSystemsRom) {
  const zmRomFolderScan scan = FullFolder();
  zmRomsConfig roms;
  zmMiscConfig misc;
  roms.slots[3] = {"/other/rom.rom", true};
  zmUseRomChoice(zmChooseRoms(scan.found), roms, misc);
  EXPECT_EQ(roms.osPath, "/roms/os12.rom");
  EXPECT_EQ(roms.slots[15], (zmRomSlot{"/roms/basic2.rom", false}));
  EXPECT_EQ(roms.slots[14], (zmRomSlot{"/roms/dfs226.rom", false}));
  EXPECT_EQ(roms.slots[3], (zmRomSlot{"/other/rom.rom", true}));
  EXPECT_EQ(roms.fsSlot, 14);
  const std::map<wxString, wxString> fsRoms{{"acorn1770", "/roms/dfs226.rom"}, {"chal256", "/roms/chal103.rom"}};
  EXPECT_EQ(roms.fsRoms, fsRoms);
  EXPECT_EQ(misc.discInterface, "acorn1770");

  // Written as the absolute paths they are, not relative to where the
  // program happens to run.
  wxStringInputStream empty("");
  wxFileConfig file(empty);
  roms.Write(file);
  wxString os, dfs;
  file.Read("/Roms/Os", &os);
  file.Read("/Roms/fs_rom_chal256", &dfs);
  EXPECT_EQ(os, "/roms/os12.rom");
  EXPECT_EQ(dfs, "/roms/chal103.rom");
}

TEST(RomFolder, WithoutAFilingSystemTheInterfaceAndItsSlotStayAsTheyWere) {
  zmRomsConfig roms;
  zmMiscConfig misc;
  misc.discInterface = "none";
  zmRomFolderScan scan;
  scan.found = {{"/r/os.rom", &Known("OS 1.20")}, {"/r/dnfs.rom", &Known("Acorn DNFS 1.20")}};
  zmUseRomChoice(zmChooseRoms(scan.found), roms, misc);
  EXPECT_EQ(roms.osPath, "/r/os.rom");
  EXPECT_EQ(roms.slots[15].path, "");
  EXPECT_EQ(roms.slots[14].path, "");
  EXPECT_EQ(roms.fsSlot, -1);
  EXPECT_TRUE(roms.fsRoms.empty());
  EXPECT_EQ(misc.discInterface, "none");
}

}  // namespace
