// The disc controller driven from 6502 code as a filing system drives it:
// tests/asm/fdc_driver.s issues one command and its NMI handler moves the
// bytes. The test checks what arrives, the status, and how many NMIs were
// taken at which cycles (the handler stores to &FC80 as it starts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcDisc.h"
#include "machine/bbcFdc.h"
#include "machine/bbcIo.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"
#include "testSupport.h"

namespace {

// Zero-page parameters of the driver.
enum : uint16_t {
  zpCtl = 0x70, zpLatch = 0x72, zpLatchVal = 0x74, zpTrack = 0x75, zpSector = 0x76, zpData = 0x77, zpCmd = 0x78,
  zpMode = 0x79, zpBuf = 0x7A, zpStatus = 0x7C, zpDone = 0x7D, zpNmis = 0x7E,
};
enum : uint8_t { modeRead = 0, modeWrite = 1, modeIgnore = 2 };
constexpr uint16_t kBuffer = 0x3000;
// Cycles between the NMI becoming due and the handler's store: the
// instruction in progress, the interrupt entry and the store itself.
constexpr int32_t kSlack = 24;

std::vector<int32_t> nmiMarks, commandMarks;
void MarkNmi(uint16_t, uint8_t) { nmiMarks.push_back(bbcCycles); }
void MarkCommand(uint16_t, uint8_t) { commandMarks.push_back(bbcCycles); }

std::vector<uint8_t> Pattern(size_t length, uint8_t salt) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 5 + i / 256 + salt);
  return bytes;
}

struct Command {
  uint8_t latch;
  uint8_t command;
  uint8_t track = 0, sector = 0, data = 0;
  uint8_t mode = modeRead;
};

class FdcDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto program = vornTest::ReadAsm("fdc_driver");
    ASSERT_TRUE(program) << "tests/asm/fdc_driver.s was not assembled";
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
    bbcMachineConfig config;
    std::vector<uint8_t>& os = config.osRom;
    os.assign(16384, 0xEA);
    auto vector = [&](uint16_t at, uint16_t to) {
      os[at - 0xC000] = uint8_t(to);
      os[at - 0xC000 + 1] = uint8_t(to >> 8);
    };
    vector(0xFFFA, 0x2003);  // NMI: the driver's handler
    vector(0xFFFC, 0x2000);  // reset
    vector(0xFFFE, 0x2000);
    bbcMachine::Create();
    bbcMachine::Setup(config);
    std::copy(program->begin(), program->end(), bbcRam + 0x2000);
    Use("acorn1770");
    MotorUp();
    nmiMarks.clear();
    commandMarks.clear();
  }
  void TearDown() override {
    bbcFdc::Install(nullptr);
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
  }

  void Use(const char* identifier) {
    interface_ = bbcFdc::FindInterface(identifier);
    ASSERT_NE(interface_, nullptr);
    bbcFdc::Install(interface_);
    bbcIo::Register(0xFC80, nullptr, MarkNmi);
    bbcIo::Register(0xFC81, nullptr, MarkCommand);
  }

  // Starts the drive motor without waiting for it to come up to speed
  // (RESTORE with the h flag), so that the driver's commands run at once.
  void MotorUp() {
    bbcIo::Write(interface_->controllerBase, 0x08);
    while (bbcFdc::Busy()) {
      bbcCycles += 256;
      bbcMachine::Sync();
    }
    bbcIrq &= ~bbcIrqNmi;
  }

  // Runs the driver for one command, as the emulation loop runs the CPU,
  // until the handler has seen the end or the time limit has passed.
  void Run(const Command& c, int32_t limit = 200000) {
    Poke16(zpCtl, interface_->controllerBase);
    Poke16(zpLatch, interface_->latchAddress);
    bbcRam[zpLatchVal] = c.latch;
    bbcRam[zpTrack] = c.track;
    bbcRam[zpSector] = c.sector;
    bbcRam[zpData] = c.data;
    bbcRam[zpCmd] = c.command;
    bbcRam[zpMode] = c.mode;
    Poke16(zpBuf, kBuffer);
    bbcRam[zpDone] = 0;
    Poke16(zpNmis, 0);
    nmiMarks.clear();
    commandMarks.clear();
    bbcRegs.pc = 0x2000;
    bbcRegs.p |= bbcFlagI;
    const int32_t start = bbcCycles;
    while (bbcRam[zpDone] == 0 && bbcCycles - start < limit) {
      bbcMachine::currentModel->Run();
      bbcRunTarget += 2000000;
      bbcMachine::Sync();
    }
  }

  void Poke16(uint16_t at, uint16_t v) {
    bbcRam[at] = uint8_t(v);
    bbcRam[at + 1] = uint8_t(v >> 8);
  }
  int Nmis() const { return bbcRam[zpNmis] | (bbcRam[zpNmis + 1] << 8); }
  bool Done() const { return bbcRam[zpDone] != 0; }
  uint8_t LastStatus() const { return bbcRam[zpStatus]; }
  uint8_t Reg(int r) const { return bbcFdc::ReadRegister(uint16_t(interface_->controllerBase + r)); }
  // Cycles between one NMI and the next, as the handler saw them.
  int32_t Gap(size_t i) const { return nmiMarks[i] - nmiMarks[i - 1]; }

  const bbcFdcInterface* interface_ = nullptr;
};

constexpr uint8_t kAcornSingle = 0x09;  // drive 0, side 0, single density

TEST_F(FdcDriverTest, WholeSectorReadTakes256NmisAndAFinalOne) {
  const std::vector<uint8_t> disc = Pattern(80 * 10 * 256, 1);
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, disc));
  Run({kAcornSingle, 0x80, 4, 7});
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 257);
  ASSERT_EQ(nmiMarks.size(), 257u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(bbcRam[kBuffer + i], disc[(4 * 10 + 7) * 256 + i]) << i;
  ASSERT_EQ(commandMarks.size(), 1u);
  // The command reaches the controller one STA (zp),Y after the mark.
  const int32_t first = nmiMarks[0] - commandMarks[0];
  EXPECT_GE(first, 30256);
  EXPECT_LE(first, 30256 + 8 + kSlack);
  for (size_t i = 1; i < 256; ++i) {
    EXPECT_GE(Gap(i), 256 - kSlack) << i;
    EXPECT_LE(Gap(i), 256 + kSlack) << i;
  }
  const int32_t span = nmiMarks[255] - nmiMarks[0];
  EXPECT_GE(span, 255 * 256 - kSlack);  // the ticks do not drift with the handler's timing
  EXPECT_LE(span, 255 * 256 + kSlack);
  EXPECT_GE(Gap(256), 2816 - kSlack);
  EXPECT_LE(Gap(256), 2816 + kSlack);
  EXPECT_EQ(LastStatus(), 0x80);
}

// With the motor stopped, a command with the h flag clear waits six
// revolutions (1.2 s) for it before the transfer starts.
TEST_F(FdcDriverTest, AReadWaitsForTheMotorToComeUpToSpeed) {
  const std::vector<uint8_t> disc = Pattern(80 * 10 * 256, 10);
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, disc));
  Use("acorn1770");  // a new installation: the motor is off
  ASSERT_EQ(Reg(0) & 0x80, 0);
  Run({kAcornSingle, 0x80, 4, 7}, 3000000);
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 257);
  EXPECT_EQ(bbcRam[kBuffer + 255], disc[(4 * 10 + 7) * 256 + 255]);
  ASSERT_EQ(commandMarks.size(), 1u);
  const int32_t first = nmiMarks[0] - commandMarks[0];
  EXPECT_GE(first, 6 * 400000 + 30256);
  EXPECT_LE(first, 6 * 400000 + 30256 + 8 + kSlack);
  EXPECT_EQ(LastStatus(), 0x80);
}

TEST_F(FdcDriverTest, MultipleSectorReadEndsAtTheTracksLastSector) {
  const std::vector<uint8_t> disc = Pattern(80 * 10 * 256, 2);
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, disc));
  Run({kAcornSingle, 0x90, 2, 8});
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 513);
  for (int i = 0; i < 512; ++i) EXPECT_EQ(bbcRam[kBuffer + i], disc[(2 * 10 + 8) * 256 + i]) << i;
  EXPECT_EQ(bbcRam[kBuffer + 512], 0);  // nothing from the next track
  EXPECT_GE(Gap(256), 2816 - kSlack);
  EXPECT_LE(Gap(256), 2816 + kSlack);
  EXPECT_EQ(LastStatus() & 0x10, 0);
}

TEST_F(FdcDriverTest, WriteSectorMarksTheImageChanged) {
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, Pattern(80 * 10 * 256, 3)));
  const std::vector<uint8_t> data = Pattern(256, 0x40);
  std::copy(data.begin(), data.end(), bbcRam + kBuffer);
  Run({kAcornSingle, 0xA0, 30, 9, 0, modeWrite});
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 257);
  for (size_t i = 1; i < 256; ++i) {
    EXPECT_GE(Gap(i), 512 - kSlack) << i;
    EXPECT_LE(Gap(i), 512 + kSlack) << i;
  }
  for (int i = 0; i < 256; ++i) {
    uint8_t v;
    ASSERT_TRUE(bbcDisc::ReadByte(0, 0, 30, 9, i, bbcDensitySingle, v));
    EXPECT_EQ(v, data[i]) << i;
  }
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
  EXPECT_EQ(LastStatus(), 0x80);
}

TEST_F(FdcDriverTest, ReadAddressGivesSixBytes) {
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, Pattern(80 * 10 * 256, 4)));
  Run({kAcornSingle | 0x04, 0xC0, 17, 3});  // side 1
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 7);
  EXPECT_EQ(std::vector<uint8_t>(bbcRam + kBuffer, bbcRam + kBuffer + 6), (std::vector<uint8_t>{17, 1, 3, 1, 0, 0}));
  EXPECT_EQ(Reg(2), 17);
}

TEST_F(FdcDriverTest, StepInAtTracks76And78) {
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, Pattern(80 * 10 * 256, 5)));
  for (auto [from, to] : {std::pair{76, 76}, std::pair{78, 77}}) {
    Run({kAcornSingle, 0x10, 0, 0, uint8_t(from)});  // SEEK
    ASSERT_TRUE(Done());
    Run({kAcornSingle, 0x50});  // STEP IN with update
    ASSERT_TRUE(Done());
    EXPECT_EQ(Nmis(), 1);
    EXPECT_EQ(Reg(1), to) << "from " << from;
  }
}

TEST_F(FdcDriverTest, VerifyFailsOnATrackWithoutSectors) {
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, Pattern(80 * 10 * 256, 6)));
  Run({kAcornSingle, 0x14, 0, 0, 81});  // SEEK with verify to track 81
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 1);
  EXPECT_EQ(LastStatus() & ~0x02, 0x90);  // bit 1 is the index pulse
  EXPECT_EQ(Reg(1), 0);
  Run({kAcornSingle, 0x14, 0, 0, 40});
  EXPECT_EQ(LastStatus() & 0x90, 0x80);
  EXPECT_EQ(Reg(1), 40);
}

TEST_F(FdcDriverTest, ReadsThatFindNoSectorEndWithRecordNotFound) {
  ASSERT_TRUE(bbcDisc::LoadSingle(1, 10, false, Pattern(80 * 10 * 256, 7)));
  struct Case {
    const char* what;
    uint8_t latch;
  } cases[] = {{"empty drive 0", kAcornSingle}, {"double density on drive 1", 0x02}};
  for (const Case& c : cases) {
    Run({c.latch, 0x80, 0, 0}, 100000);
    EXPECT_TRUE(Done()) << c.what;
    EXPECT_EQ(Nmis(), 1) << c.what;
    EXPECT_EQ(LastStatus(), 0x90) << c.what;
  }
}

TEST_F(FdcDriverTest, CpuTooSlowOnReadAndOnWrite) {
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, Pattern(80 * 10 * 256, 8)));
  Run({kAcornSingle, 0x80, 0, 0, 0, modeIgnore});
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 2);
  EXPECT_EQ(LastStatus(), 0x84);
  Run({kAcornSingle, 0xA0, 0, 0, 0, modeIgnore});
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 2);
  EXPECT_EQ(LastStatus() & 0x05, 0x04);
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
}

TEST_F(FdcDriverTest, ForceInterruptD4WhileIdle) {
  Run({kAcornSingle, 0xD4});
  ASSERT_TRUE(Done());
  EXPECT_EQ(Nmis(), 1);
  Run({kAcornSingle, 0xD8}, 50000);
  EXPECT_EQ(Nmis(), 0);
}

// Each interface's latch selects the drive, side and density that a read
// reaches: every slot holds a different disc.
TEST_F(FdcDriverTest, EachLatchLayoutSelectsTheRightDisc) {
  struct Case {
    const char* identifier;
    uint8_t latch;
    int slot;
    bool doubleDensity;
  } cases[] = {
      {"acorn1770", 0x09, 0, false},   {"acorn1770", 0x0E, 3, false},  {"acorn1770", 0x02, 1, true},
      {"opus1770", 0x00, 0, false},    {"opus1770", 0x03, 3, false},   {"opus1770", 0x41, 1, true},
      {"watford1770", 0x08, 0, false}, {"watford1770", 0x0E, 3, false}, {"watford1770", 0x06, 3, true},
      {"chal256", 0x22, 0, false},     {"chal256", 0x25, 3, false},    {"chal512", 0x04, 1, true},
  };
  for (const Case& c : cases) {
    for (int s = 0; s < 4; ++s) {
      ASSERT_TRUE(bbcDisc::LoadSingle(s, c.doubleDensity ? 16 : 10, c.doubleDensity,
                                      Pattern(80 * 16 * 256, uint8_t(0x10 * s))));
    }
    Use(c.identifier);
    MotorUp();
    Run({c.latch, 0x80, 1, 2});
    const std::string what = std::string(c.identifier) + " latch " + std::to_string(c.latch);
    ASSERT_TRUE(Done()) << what;
    const int sectors = c.doubleDensity ? 16 : 10;
    const std::vector<uint8_t> disc = Pattern(80 * 16 * 256, uint8_t(0x10 * c.slot));
    EXPECT_EQ(bbcRam[kBuffer + 5], disc[(1 * sectors + 2) * 256 + 5]) << what;
    EXPECT_EQ(Nmis(), 257) << what;
  }
}

TEST_F(FdcDriverTest, ChallengerSeeksEndWithoutNmi) {
  Use("chal256");
  MotorUp();
  Run({0x22, 0x10, 0, 0, 12}, 100000);
  EXPECT_EQ(Nmis(), 0);
  EXPECT_EQ(Reg(1), 12);
  EXPECT_FALSE(bbcFdc::Busy());
}

TEST_F(FdcDriverTest, ReadSectorReleasesTheAutobootShift) {
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, Pattern(80 * 10 * 256, 9)));
  bbcKeyboard::autoboot = true;
  Run({kAcornSingle, 0x00});  // RESTORE
  Run({kAcornSingle, 0xA0, 0, 0, 0, modeWrite});
  EXPECT_TRUE(bbcKeyboard::autoboot);
  Run({kAcornSingle, 0x80});
  EXPECT_FALSE(bbcKeyboard::autoboot);
}

}  // namespace
