// The Hardware dialog's choices and the filing system slot.
#include "dialogs/zmDiscInterfaceChoice.h"

#include <gtest/gtest.h>

#include <functional>

#include "fileTestSupport.h"
#include "frontend/zmConfig.h"
#include "machine/bbcFdc.h"
#include "testSupport.h"

namespace {

TEST(DiscInterfaceChoices, NoneComesFirstThenTheMachinesInterfaces) {
  const auto& choices = zmGetDiscInterfaceChoices();
  const std::pair<const char*, const char*> expected[] = {
      {"none", "None"},
      {"acorn1770", "Acorn 1770"},
      {"opus1770", "Opus 1770"},
      {"watford1770", "Watford 1770"},
      {"chal256", "Opus CHALLENGER 256K"},
      {"chal512", "Opus CHALLENGER 512K"},
  };
  ASSERT_EQ(choices.size(), std::size(expected));
  for (size_t i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i].identifier, expected[i].first);
    EXPECT_EQ(choices[i].displayName, expected[i].second);
    EXPECT_EQ(choices[i].definition, i == 0 ? nullptr : bbcFdc::FindInterface(expected[i].first));
  }
}

zmRomsConfig Roms(int32_t fsSlot) {
  zmRomsConfig roms;
  roms.fsSlot = fsSlot;
  roms.slots[15] = {"basic2.rom", false};
  roms.slots[14] = {"dfs226.rom", true};
  roms.fsRoms["acorn1770"] = "dfs226.rom";
  roms.fsRoms["opus1770"] = "opus.rom";
  return roms;
}

TEST(FilingSystemSlot, TheChosenInterfacesRomGoesIntoTheSlotAndTheRamFlagStays) {
  zmRomsConfig roms = Roms(14);
  zmInstallFsRom(roms, "opus1770");
  EXPECT_EQ(roms.slots[14].path, "opus.rom");
  EXPECT_TRUE(roms.slots[14].ram);
  EXPECT_EQ(roms.slots[15].path, "basic2.rom");

  zmInstallFsRom(roms, "none");  // no filing system: the slot is emptied
  EXPECT_EQ(roms.slots[14].path, "");
}

// An interface whose ROM field is blank keeps the filing system ROM that is
// running, and the dialog's line says so.
TEST(FilingSystemSlot, ABlankRomFieldKeepsTheRunningFilingSystem) {
  zmRomsConfig roms = Roms(14);
  roms.fsRoms["acorn1770"] = "";
  EXPECT_EQ(zmFsRomInUse(roms, "acorn1770"), "Slot 14 will hold dfs226.rom");
  zmInstallFsRom(roms, "acorn1770");
  EXPECT_EQ(roms.slots[14].path, "dfs226.rom");
  zmInstallFsRom(roms, "chal256");  // no ROM known for it at all
  EXPECT_EQ(roms.slots[14].path, "dfs226.rom");

  EXPECT_EQ(zmFsRomInUse(roms, "opus1770"), "Slot 14 will hold opus.rom");
  EXPECT_EQ(zmFsRomInUse(roms, "none"), "Slot 14 will be empty.");
}

wxString Rom(const char* name) { return wxString((vornTest::RomsDir() / name).string()); }

bool HaveRoms() {
  for (const char* name : {"os12.rom", "basic2.rom", "dfs226.rom", "chal103.rom", "dnfs120.rom"})
    if (!std::filesystem::exists(vornTest::RomsDir() / name)) return false;
  return true;
}

#define REQUIRE_ROMS() \
  if (!HaveRoms()) GTEST_SKIP() << "ROM images not found in " << vornTest::RomsDir() << " (set VORN_ROMS)"

// Without a filing system slot (none chosen, or one outside the sixteen) the
// ROM still goes where it will start, and that slot becomes the FS slot.
TEST(FilingSystemSlot, WithoutOneTheRomGoesWhereItWillStart) {
  const struct {
    const char* what;
    int32_t fsSlot;
    std::function<void(zmRomsConfig&)> setUp;
    const char* identifier;
    int slot;  // where the ROM goes, -1 for nowhere
  } cases[] = {
      {"slot 14 when it is free", -1, [](zmRomsConfig& r) { r.slots[14] = {}; }, "opus1770", 14},
      {"a slot number beyond the sixteen is none", 16, [](zmRomsConfig& r) { r.slots[14] = {}; }, "opus1770", 14},
      {"below 14 is taken, the highest free slot", -5, [](zmRomsConfig&) {}, "opus1770", 13},
      {"a RAM bank is not free", -1, [](zmRomsConfig& r) { r.slots[14] = {"", true}; r.slots[13] = {"x.rom", false}; },
       "opus1770", 12},
      {"no free slot", -1, [](zmRomsConfig& r) { for (zmRomSlot& s : r.slots) s.path = "x.rom"; }, "opus1770", -1},
      {"none with no filing system ROM touches nothing", -1, [](zmRomsConfig& r) { r.slots[14] = {}; }, "none", -1},
  };
  for (const auto& c : cases) {
    zmRomsConfig roms = Roms(c.fsSlot);
    c.setUp(roms);
    EXPECT_EQ(zmFsSlotFor(roms, c.identifier), c.slot) << c.what;
    zmRomsConfig installed = roms;
    zmInstallFsRom(installed, c.identifier);
    if (c.slot < 0) {
      EXPECT_EQ(installed, roms) << c.what;
      continue;
    }
    EXPECT_EQ(installed.fsSlot, c.slot) << c.what;
    EXPECT_EQ(installed.slots[size_t(c.slot)].path, "opus.rom") << c.what;
    EXPECT_EQ(zmFsRomInUse(roms, c.identifier), wxString::Format("Slot %d will hold opus.rom", c.slot)) << c.what;
  }
  zmRomsConfig full = Roms(-1);
  for (zmRomSlot& slot : full.slots) slot.path = "x.rom";
  EXPECT_EQ(zmFsRomInUse(full, "opus1770"),
            "No sideways slot is free for the filing system ROM: empty one in Options > ROMs... and choose it as "
            "the FS slot.");
  EXPECT_EQ(zmFsRomInUse(Roms(-1), "none"), "No slot holds a filing system ROM.");
}

// A filing system ROM Vorn knows is the one that starts, so without a FS
// slot its slot takes the chosen interface's ROM (or is emptied for none).
TEST(FilingSystemSlot, AKnownFilingSystemRomsSlotIsTheOneReplaced) {
  REQUIRE_ROMS();
  zmRomsConfig roms = Roms(-1);
  roms.slots[14] = {};
  roms.slots[12].path = Rom("dfs226.rom");
  roms.fsRoms["chal256"] = Rom("chal103.rom");
  zmRomsConfig chal = roms;
  zmInstallFsRom(chal, "chal256");
  EXPECT_EQ(chal.fsSlot, 12);
  EXPECT_EQ(chal.slots[12].path, Rom("chal103.rom"));
  EXPECT_EQ(chal.slots[14].path, "");
  zmRomsConfig none = roms;
  zmInstallFsRom(none, "none");
  EXPECT_EQ(none.fsSlot, 12);
  EXPECT_EQ(none.slots[12].path, "");
}

// What the dialog says when the machine will not boot the filing system it
// shows, read from the ROM images themselves.
TEST(FilingSystemSlot, SaysWhyTheFilingSystemWillNotBoot) {
  REQUIRE_ROMS();
  vornTest::ScratchDir dir;
  vornTest::WriteText(dir.Path() / "other.rom", std::string(16384, '\x55'));
  const wxString dfs = Rom("dfs226.rom"), chal = Rom("chal103.rom");
  const struct {
    const char* identifier;
    wxString rom;
    const char* problem;
  } cases[] = {
      {"acorn1770", dfs, ""},
      {"chal256", chal, ""},
      {"chal512", chal, ""},
      {"none", "", ""},
      {"opus1770", dir / "other.rom", ""},  // not one Vorn knows: nothing to say
      {"chal256", dfs,
       "Acorn 1770 DFS 2.26 is for the Acorn 1770 interface, not Opus CHALLENGER 256K: it will not find its disc "
       "controller."},
      {"acorn1770", Rom("dnfs120.rom"),
       "Acorn DNFS 1.20 needs the Intel 8271 disc controller, which Vorn does not emulate yet: the BBC will start "
       "without a filing system."},
      {"acorn1770", Rom("basic2.rom"), "BBC BASIC II is not a filing system: the BBC will start without one."},
      {"acorn1770", dir / "missing.rom",
       "The ROM cannot be read (No such file or directory): the hard reset will fail."},
  };
  for (const auto& c : cases) {
    zmRomsConfig roms = Roms(14);
    roms.slots[14].path = c.rom;
    roms.fsRoms.clear();
    EXPECT_EQ(zmFsRomProblem(roms, c.identifier), c.problem) << c.identifier << " " << c.rom;
  }

  zmRomsConfig empty = Roms(14);
  empty.slots[14].path = "";
  empty.fsRoms.clear();
  EXPECT_EQ(zmFsRomProblem(empty, "acorn1770"),
            "The BBC will start without a filing system: choose the interface's ROM with its \"...\" button.");

  zmRomsConfig below = Roms(13);
  below.slots[13].path = chal;
  below.slots[14].path = dfs;
  below.fsRoms.clear();
  EXPECT_EQ(zmFsRomProblem(below, "chal256"),
            "Slot 14 holds Acorn 1770 DFS 2.26, which starts before it: empty that slot in Options > ROMs...");
}

// A known filing system ROM set in the ROMs dialog with no interface chosen
// gets its interface, so that it is not silent.
TEST(FilingSystemSlot, WithoutAnInterfaceAKnownFilingSystemRomChoosesItsOwn) {
  REQUIRE_ROMS();
  zmRomsConfig roms;
  roms.slots[15].path = Rom("basic2.rom");
  roms.slots[14].path = Rom("chal103.rom");
  zmMiscConfig misc;
  EXPECT_EQ(zmMatchDiscInterface(roms, misc),
            "Disc interface: Opus CHALLENGER 256K, for the Opus Challenger DFS 1.03 in slot 14");
  EXPECT_EQ(misc.discInterface, "chal256");
  EXPECT_EQ(roms.fsSlot, 14);
  EXPECT_EQ(roms.fsRoms.at("chal256"), Rom("chal103.rom"));

  // Nothing is done with an interface chosen, nor for DNFS, nor without a
  // known filing system ROM.
  const auto unchanged = [](zmRomsConfig r, zmMiscConfig m) {
    const zmRomsConfig roms = r;
    const zmMiscConfig misc = m;
    return zmMatchDiscInterface(r, m).empty() && r == roms && m == misc;
  };
  misc.discInterface = "opus1770";
  EXPECT_TRUE(unchanged(roms, misc));
  misc.discInterface = "none";
  roms.fsSlot = -1;
  roms.slots[14].path = Rom("dnfs120.rom");
  EXPECT_TRUE(unchanged(roms, misc));
  roms.slots[14].path = Rom("os12.rom");
  EXPECT_TRUE(unchanged(roms, misc));
}

}  // namespace
