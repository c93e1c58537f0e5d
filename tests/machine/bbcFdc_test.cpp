// The WD1770 controller and its interfaces, driven through the I/O bus the
// way a filing system drives it. A small loop stands in for the CPU and the
// emulation loop: it runs to the run target, syncs the devices and answers
// every NMI with the accesses a filing system's handler makes.
#include "machine/bbcFdc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcChallengerRam.h"
#include "machine/bbcDisc.h"
#include "machine/bbcIo.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcState.h"
#include "machine/bbcStateStream.h"

namespace {

constexpr uint8_t kReadSector = 0x80, kReadMultiple = 0x90, kWriteSector = 0xA0, kReadAddress = 0xC0;
constexpr uint8_t kRestore = 0x00, kSeek = 0x10, kStepIn = 0x50, kStepOut = 0x70, kStep = 0x30;
constexpr uint8_t kNoSpinUp = 0x08;  // the h flag
constexpr int32_t kRevolution = 400000;

std::vector<uint8_t> SsdPattern() {
  std::vector<uint8_t> bytes(80 * 10 * 256);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 3 + i / 256);
  return bytes;
}
uint8_t SsdByte(int track, int sector, int offset) {
  const size_t i = (size_t(track) * 10 + sector) * 256 + offset;
  return uint8_t(i * 3 + i / 256);
}

class FdcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bbcMachine::Create();
    bbcMachine::Setup(bbcMachineConfig{});
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
    Use("acorn1770");
  }
  void TearDown() override {
    bbcFdc::Install(nullptr);
    for (int s = 0; s < bbcDisc::slotCount; ++s) bbcDisc::Unload(s);
  }

  void Use(const char* identifier) {
    interface_ = bbcFdc::FindInterface(identifier);
    ASSERT_NE(interface_, nullptr) << identifier;
    bbcFdc::Install(interface_);
  }
  // Loads a single-density disc and selects drive 0 in single density, as
  // the filing system would through the latch.
  void LoadSsd() {
    ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, SsdPattern()));
    const std::string id = interface_->identifier;
    SetLatch(id == "acorn1770" ? 0x09 : id == "watford1770" ? 0x08 : id == "opus1770" ? 0x00 : 0x22);
  }

  uint8_t Reg(int r) { return bbcIo::Read(uint16_t(interface_->controllerBase + r)); }
  void SetReg(int r, uint8_t v) { bbcIo::Write(uint16_t(interface_->controllerBase + r), v); }
  void SetLatch(uint8_t v) { bbcIo::Write(interface_->latchAddress, v); }
  uint8_t Latch() { return bbcIo::Read(interface_->latchAddress); }

  // Issues a command and runs until it has ended and its NMIs are taken (or
  // the time limit passes), calling onNmi for each NMI taken.
  void Command(uint8_t command, std::function<void()> onNmi = {}, int32_t limit = 4000000) {
    commandCycle_ = bbcCycles;  // the controller is on the 2 MHz bus: no stretch
    SetReg(0, command);
    Run(onNmi, limit);
  }
  void Run(const std::function<void()>& onNmi, int32_t limit) {
    const int32_t start = bbcCycles;
    while (bbcCycles - start < limit) {
      if (bbcIrq & bbcIrqNmi) {  // the CPU takes the NMI before it executes on
        bbcIrq &= ~bbcIrqNmi;
        nmis_.push_back(bbcCycles);
        if (onNmi) onNmi();
      } else if (bbcRunTarget - bbcCycles > 0) {
        bbcCycles = bbcRunTarget;
      } else {
        bbcCycles += 2;  // at least one instruction per run
      }
      bbcRunTarget += 2000000;
      bbcMachine::Sync();
      if (!bbcFdc::Busy() && !(bbcIrq & bbcIrqNmi)) break;
    }
  }
  // Starts the motor without waiting for it (RESTORE with h set), so that
  // the commands after it run at once.
  void MotorUp() {
    Command(kRestore | kNoSpinUp);
    nmis_.clear();
  }
  // Runs the controller, idle, to the cycle `until`, stopping where it asks
  // the CPU to stop.
  void IdleUntil(int32_t until) {
    while (bbcCycles - until < 0) {
      const int32_t step = std::min(until - bbcCycles, bbcRunTarget - bbcCycles);
      bbcCycles += std::max(step, 2);
      bbcRunTarget += 2000000;
      bbcFdc::Tick();
    }
  }
  // A filing system's read handler: take the byte from the data register.
  std::function<void()> Collect() {
    return [this] {
      if (Reg(0) & 0x02) bytes_.push_back(Reg(3));
    };
  }

  const bbcFdcInterface* interface_ = nullptr;
  int32_t commandCycle_ = 0;
  std::vector<int32_t> nmis_;
  std::vector<uint8_t> bytes_;
};

TEST_F(FdcTest, ReadSectorGivesAnNmiPerByteAndOneAtTheEnd) {
  LoadSsd();
  MotorUp();
  SetReg(1, 3);  // no seek needed: the track register names the track
  SetReg(2, 2);
  Command(kReadSector, Collect());
  ASSERT_EQ(nmis_.size(), 257u);
  ASSERT_EQ(bytes_.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(bytes_[i], SsdByte(3, 2, i)) << i;
  EXPECT_EQ(nmis_[0] - commandCycle_, 30256);
  for (int i = 1; i < 256; ++i) EXPECT_EQ(nmis_[i] - nmis_[i - 1], 256) << i;
  EXPECT_EQ(nmis_[256] - nmis_[255], 2816);
  EXPECT_EQ(Reg(0), 0x80);  // motor on, nothing else
  EXPECT_EQ(Reg(1), 3);
  EXPECT_EQ(Reg(2), 3);
}

// SHIFT held for an autoboot is let go when the filing system starts reading
// the disc; other commands leave it held.
TEST_F(FdcTest, ReadSectorReleasesTheAutobootShift) {
  LoadSsd();
  bbcKeyboard::autoboot = true;
  Command(kSeek);
  EXPECT_TRUE(bbcKeyboard::autoboot);
  Command(kReadSector, Collect());
  EXPECT_FALSE(bbcKeyboard::autoboot);
}

TEST_F(FdcTest, MultipleSectorReadStopsAtTheLastSectorOfTheTrack) {
  LoadSsd();
  SetReg(1, 7);
  SetReg(2, 8);
  Command(kReadMultiple, Collect());
  ASSERT_EQ(bytes_.size(), 512u);
  ASSERT_EQ(nmis_.size(), 513u);
  for (int i = 0; i < 512; ++i) EXPECT_EQ(bytes_[i], SsdByte(7, 8 + i / 256, i % 256)) << i;
  EXPECT_EQ(nmis_[256] - nmis_[255], 2816);  // the gap between sectors
  EXPECT_EQ(nmis_[512] - nmis_[511], 2816);
  EXPECT_EQ(Reg(0), 0x80);
  EXPECT_EQ(Reg(2), 10);
}

TEST_F(FdcTest, WriteSectorStoresEveryByteAndMarksTheImageChanged) {
  LoadSsd();
  ASSERT_EQ(bbcDisc::GetStatus(0), 1);
  MotorUp();
  SetReg(1, 12);
  SetReg(2, 5);
  uint8_t next = 0;
  Command(kWriteSector, [&] {
    if (Reg(0) & 0x02) SetReg(3, uint8_t(0xA5 ^ next++));
  });
  ASSERT_EQ(nmis_.size(), 257u);
  EXPECT_EQ(nmis_[0] - commandCycle_, 30256);
  for (int i = 1; i < 256; ++i) EXPECT_EQ(nmis_[i] - nmis_[i - 1], 512) << i;
  for (int i = 0; i < 256; ++i) {
    uint8_t v;
    ASSERT_TRUE(bbcDisc::ReadByte(0, 0, 12, 5, i, bbcDensityAny, v));
    EXPECT_EQ(v, uint8_t(0xA5 ^ i)) << i;
  }
  uint8_t untouched;
  ASSERT_TRUE(bbcDisc::ReadByte(0, 0, 12, 6, 0, bbcDensityAny, untouched));
  EXPECT_EQ(untouched, SsdByte(12, 6, 0));
  EXPECT_EQ(bbcDisc::GetStatus(0), 2);
  EXPECT_EQ(Reg(0), 0x80);
}

TEST_F(FdcTest, AWriteProtectedDiscIsReadButRefusesWritesWithStatusBitSix) {
  LoadSsd();
  bbcDisc::SetWriteProtected(0, true);
  SetReg(1, 12);
  SetReg(2, 5);
  Command(kWriteSector, [&] { SetReg(3, 0xEE); });
  // No data request: the command ends at once with write protect and NMI.
  EXPECT_EQ(nmis_.size(), 1u);
  EXPECT_EQ(Reg(0), 0x80 | 0x40);
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);
  uint8_t v;
  ASSERT_TRUE(bbcDisc::ReadByte(0, 0, 12, 5, 0, bbcDensityAny, v));
  EXPECT_EQ(v, SsdByte(12, 5, 0));
  EXPECT_FALSE(bbcDisc::WriteByte(0, 0, 12, 5, 0, bbcDensityAny, 0xEE));

  // A Type I status shows the protect line; reads work as on any disc.
  Command(kRestore);
  EXPECT_EQ(Reg(0) & 0x40, 0x40);
  nmis_.clear();
  Command(kReadSector, Collect());
  EXPECT_EQ(bytes_.size(), 256u);
  EXPECT_EQ(Reg(0) & 0x40, 0);

  // The next disc in the drive is writable again.
  bbcDisc::Unload(0);
  LoadSsd();
  EXPECT_FALSE(bbcDisc::IsWriteProtected(0, 0));
  Command(kRestore);
  EXPECT_EQ(Reg(0) & 0x40, 0);
}

TEST_F(FdcTest, ADoubleSidedDiscIsWriteProtectedOnBothSides) {
  ASSERT_TRUE(bbcDisc::LoadDouble(0, 10, false, std::vector<uint8_t>(2 * 80 * 10 * 256, 1)));
  bbcDisc::SetWriteProtected(0, true);
  EXPECT_TRUE(bbcDisc::IsWriteProtected(0, 0));
  EXPECT_TRUE(bbcDisc::IsWriteProtected(0, 1));
  EXPECT_FALSE(bbcDisc::WriteByte(0, 1, 0, 0, 0, bbcDensityAny, 2));
  EXPECT_FALSE(bbcDisc::IsWriteProtected(1, 0));
}

TEST_F(FdcTest, ReadAddressReturnsTheSixIdBytes) {
  LoadSsd();
  MotorUp();
  SetLatch(0x04 | 0x08 | 0x01);  // drive 0, side 1, single density
  SetReg(1, 9);
  SetReg(2, 4);
  Command(kReadAddress, Collect());
  EXPECT_EQ(bytes_, (std::vector<uint8_t>{9, 1, 4, 1, 0, 0}));
  ASSERT_EQ(nmis_.size(), 7u);
  EXPECT_EQ(nmis_[0] - commandCycle_, 256);
  EXPECT_EQ(Reg(2), 9);  // the sector register takes the track number
}

TEST_F(FdcTest, StepInStopsAtTrack76AndComesBackFromBeyondIt) {
  LoadSsd();
  struct Case {
    int from, expected;
  } cases[] = {{76, 76}, {78, 77}, {10, 11}};
  for (const Case& c : cases) {
    SetReg(3, uint8_t(c.from));
    Command(kSeek);
    ASSERT_EQ(Reg(1), c.from);
    Command(kStepIn);
    EXPECT_EQ(Reg(1), c.expected) << "from " << c.from;
  }
}

TEST_F(FdcTest, StepKeepsTheLastDirectionAndStopsAtTrackZero) {
  LoadSsd();
  SetReg(3, 1);
  Command(kSeek);
  Command(kStepOut);
  EXPECT_EQ(Reg(1), 0);
  Command(kStep);  // outwards again, against the stop
  EXPECT_EQ(Reg(1), 0);
  Command(kStepIn);
  Command(kStep);
  EXPECT_EQ(Reg(1), 2);
  Command(0x20);  // STEP without update moves the head only
  EXPECT_EQ(Reg(1), 2);
  int activity, drive, side, track, sector;
  bbcFdc::GetStatus(activity, drive, side, track, sector);
  EXPECT_EQ(track, 3);
}

TEST_F(FdcTest, VerifyFailsWhereTheTrackHasNoSectorZero) {
  struct Case {
    const char* what;
    bool loaded;
    uint8_t latch;
    uint8_t seekTo;
  } cases[] = {
      {"empty drive", false, 0x09, 4},
      {"double density on a single-density disc", true, 0x01, 4},
      {"beyond the last track", true, 0x09, 82},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.loaded) LoadSsd();
    SetLatch(c.latch);
    SetReg(1, 0);
    SetReg(3, c.seekTo);
    Command(kSeek | 0x04);
    EXPECT_EQ(Reg(0) & ~0x02, 0x90) << c.what;  // record not found, motor on (bit 1 is the index)
    EXPECT_EQ(Reg(1), 0) << c.what;  // track register and head unchanged
    EXPECT_EQ(nmis_.size(), 1u) << c.what;
    nmis_.clear();
  }
  // A verified seek on the disc succeeds.
  LoadSsd();
  SetLatch(0x09);
  SetReg(3, 4);
  Command(kSeek | 0x04);
  EXPECT_EQ(Reg(0) & 0x10, 0);
  EXPECT_EQ(Reg(1), 4);
}

TEST_F(FdcTest, ReadFromAnEmptyDriveOrWrongDensityEndsWithRecordNotFound) {
  struct Case {
    const char* what;
    bool loaded;
    uint8_t latch;
    uint8_t sector;
  } cases[] = {{"empty drive", false, 0x09, 0},
               {"wrong density", true, 0x01, 0},
               {"drive 1 empty", true, 0x0A, 0},
               {"sector beyond the track", true, 0x09, 10}};
  for (const Case& c : cases) {
    SetUp();
    if (c.loaded) LoadSsd();
    MotorUp();
    SetLatch(c.latch);
    SetReg(2, c.sector);
    nmis_.clear();
    Command(kReadSector, Collect());
    ASSERT_EQ(nmis_.size(), 1u) << c.what;  // only the end, one tick after the first byte was due
    EXPECT_EQ(nmis_[0] - commandCycle_, 30256 + 256) << c.what;
    EXPECT_TRUE(bytes_.empty()) << c.what;
    EXPECT_FALSE(bbcFdc::Busy()) << c.what;
    EXPECT_EQ(Reg(0), 0x90) << c.what;
  }
}

TEST_F(FdcTest, WriteToAnEmptyDriveEndsWithRecordNotFoundAndNmi) {
  Command(kWriteSector, [&] { SetReg(3, 0); });
  EXPECT_EQ(Reg(0) & 0x10, 0x10);
  EXPECT_EQ(nmis_.size(), 2u);  // the first data request, then the end
  EXPECT_EQ(bbcDisc::GetStatus(0), 0);
}

TEST_F(FdcTest, CpuTooSlowIsLostData) {
  LoadSsd();
  Command(kReadSector);  // the handler never takes the byte
  ASSERT_EQ(nmis_.size(), 2u);
  EXPECT_EQ(nmis_[1] - nmis_[0], 512);  // lost at the next byte, ended a tick later
  EXPECT_EQ(Reg(0), 0x84);

  nmis_.clear();
  Command(kWriteSector);  // the handler never supplies the byte
  ASSERT_EQ(nmis_.size(), 2u);
  EXPECT_EQ(Reg(0) & 0x04, 0x04);
  EXPECT_EQ(bbcDisc::GetStatus(0), 1);  // nothing written
}

TEST_F(FdcTest, ForceInterrupts) {
  // 0xD4 while idle: one NMI at the next sync.
  Command(0xD4);
  EXPECT_EQ(nmis_.size(), 1u);
  // 0xD8 while idle does nothing.
  nmis_.clear();
  Command(0xD8);
  EXPECT_TRUE(nmis_.empty());
  EXPECT_FALSE(bbcFdc::Busy());
  // While busy: 0xD0 stops the command without NMI, 0xD8 with one; other
  // commands are ignored.
  LoadSsd();
  for (uint8_t force : {uint8_t(0xD0), uint8_t(0xD8)}) {
    nmis_.clear();
    SetReg(0, kReadSector);
    EXPECT_TRUE(bbcFdc::Busy());
    SetReg(0, kRestore);
    SetReg(0, 0xD1);
    EXPECT_TRUE(bbcFdc::Busy());
    SetReg(0, force);
    EXPECT_FALSE(bbcFdc::Busy());
    Run({}, 100000);
    EXPECT_EQ(nmis_.size(), force == 0xD8 ? 1u : 0u) << int(force);
    EXPECT_EQ(Reg(0), 0x80);
  }
}

TEST_F(FdcTest, HardResetAbandonsACommandWithoutNmi) {
  LoadSsd();
  SetReg(1, 5);
  SetReg(0, kReadSector);
  bbcMachine::HardReset();
  Run({}, 100000);
  EXPECT_TRUE(nmis_.empty());
  EXPECT_EQ(Reg(0), 0x00);  // the motor stopped with it
  EXPECT_EQ(Reg(1), 0);
}

TEST_F(FdcTest, StatusShowsWhatTheControllerIsDoing) {
  LoadSsd();
  int activity, drive, side, track, sector;
  SetLatch(0x0A);  // drive 1
  bbcFdc::GetStatus(activity, drive, side, track, sector);
  EXPECT_EQ(activity, bbcFdcIdle);
  EXPECT_EQ(drive, 1);
  SetLatch(0x0D);  // drive 0 side 1
  bbcFdc::GetStatus(activity, drive, side, track, sector);
  EXPECT_EQ(drive, 0);
  EXPECT_EQ(side, 1);
  SetLatch(0x09);
  struct Case {
    uint8_t command;
    int activity;
  } cases[] = {{kReadSector, bbcFdcReading}, {kWriteSector, bbcFdcWriting}, {kSeek, bbcFdcOther}};
  for (const Case& c : cases) {
    SetReg(0, c.command);
    bbcFdc::GetStatus(activity, drive, side, track, sector);
    EXPECT_EQ(activity, c.activity) << int(c.command);
    EXPECT_EQ(Reg(0) & 0x81, 0x81);  // busy, and motor on in every status read
    SetReg(0, 0xD0);
  }
  SetReg(1, 6);
  SetReg(2, 9);
  Command(kReadSector, Collect());
  bbcFdc::GetStatus(activity, drive, side, track, sector);
  EXPECT_EQ(activity, bbcFdcIdle);
  EXPECT_EQ(track, 6);
  EXPECT_EQ(sector, 10);
}

TEST_F(FdcTest, TransfersSurviveTheCycleCountWrapping) {
  LoadSsd();
  bbcCycles = 0x7FFFFFFF - 40000;
  bbcRunTarget = bbcCycles;
  Command(kReadSector, Collect());
  ASSERT_EQ(nmis_.size(), 257u);
  for (int i = 1; i < 256; ++i) EXPECT_EQ(nmis_[i] - nmis_[i - 1], 256) << i;
  EXPECT_EQ(bytes_[255], SsdByte(0, 0, 255));
}

// ---- The drive motor and the index pulses ----

// On every interface: a command starts the motor and waits six revolutions
// for it; ten idle revolutions after the command the motor bit falls.
TEST_F(FdcTest, TheMotorRunsFromACommandUntilTenIdleRevolutionsOnEveryInterface) {
  for (int i = 0; i < bbcFdc::InterfaceCount(); ++i) {
    SetUp();
    Use(bbcFdc::Interfaces()[i]->identifier);
    const std::string id = interface_->identifier;
    LoadSsd();
    EXPECT_EQ(Reg(0) & 0x80, 0) << id << ": off after installation";
    nmis_.clear();
    Command(kStepIn | 0x10);
    ASSERT_EQ(nmis_.size(), 1u) << id;
    const int32_t stretch = interface_->controllerBase < 0xFE00 ? 2 : 0;  // the write on the 1 MHz bus
    EXPECT_EQ(bbcNmiSince - commandCycle_, stretch + 6 * kRevolution + 512) << id << ": six revolutions of spin-up";
    EXPECT_EQ(Reg(0) & 0xA0, 0xA0) << id << ": motor on, spin-up complete";
    const int32_t end = nmis_[0];
    IdleUntil(end + 9 * kRevolution);
    EXPECT_EQ(Reg(0) & 0x80, 0x80) << id << ": nine idle revolutions";
    IdleUntil(end + 10 * kRevolution);
    EXPECT_EQ(Reg(0) & 0x80, 0) << id << ": ten idle revolutions";
    Command(kReadSector, Collect());
    EXPECT_EQ(bytes_.size(), 256u) << id;
    bytes_.clear();
  }
}

TEST_F(FdcTest, EachCommandStartsTheTenIdleRevolutionsAgain) {
  LoadSsd();
  MotorUp();
  IdleUntil(bbcCycles + 8 * kRevolution);
  Command(kReadSector, Collect());
  const int32_t end = nmis_.back();
  IdleUntil(end + 9 * kRevolution);
  EXPECT_EQ(Reg(0) & 0x80, 0x80);
  IdleUntil(end + 10 * kRevolution);
  EXPECT_EQ(Reg(0) & 0x80, 0);
  // A force interrupt neither starts the motor nor counts as its command.
  Command(0xD0);
  EXPECT_EQ(Reg(0) & 0x80, 0);
}

// The h flag skips the spin-up of a stopped motor; a running motor never
// waits. The Type I status shows the spin-up only once six revolutions have
// passed since the motor started.
TEST_F(FdcTest, TheSpinUpWaitAndItsStatusBit) {
  LoadSsd();
  Command(kReadSector, Collect());
  EXPECT_EQ(nmis_[0] - commandCycle_, 6 * kRevolution + 30256) << "h clear, motor off";
  nmis_.clear();
  Command(kReadSector, Collect());
  EXPECT_EQ(nmis_[0] - commandCycle_, 30256) << "motor on";

  SetUp();
  nmis_.clear();
  LoadSsd();
  Command(kReadSector | kNoSpinUp, Collect());
  EXPECT_EQ(nmis_[0] - commandCycle_, 30256) << "h set, motor off";
  EXPECT_EQ(Reg(0) & 0x80, 0x80);

  SetUp();
  Command(kRestore | kNoSpinUp);
  const int32_t started = commandCycle_;
  EXPECT_EQ(Reg(0) & 0xA0, 0x80) << "no spin-up yet";
  Command(kRestore);
  EXPECT_EQ(Reg(0) & 0x20, 0) << "the motor ran, but not six revolutions";
  IdleUntil(started + 6 * kRevolution);
  Command(kRestore);
  EXPECT_EQ(Reg(0) & 0x20, 0x20);
}

// Status bit 1 after a Type I command (or a force interrupt while idle) is
// the index pulse: 4 ms from each revolution while the motor runs. After a
// Type II command it is the data request.
TEST_F(FdcTest, TypeOneStatusShowsTheIndexPulses) {
  LoadSsd();
  MotorUp();
  const int32_t start = commandCycle_;
  struct Sample {
    int32_t at;
    bool index;
  } samples[] = {{kRevolution - 1, false},     {kRevolution, true},          {kRevolution + 7999, true},
                 {kRevolution + 8000, false},  {2 * kRevolution - 1, false}, {2 * kRevolution + 100, true},
                 {5 * kRevolution + 4000, true}, {7 * kRevolution + 9000, false}};
  for (const Sample& s : samples) {
    IdleUntil(start + s.at);
    EXPECT_EQ((Reg(0) & 0x02) != 0, s.index) << s.at;
  }
  // A read leaves the data request in bit 1, clear once idle, also at an index pulse.
  Command(kReadSector, Collect());
  const int32_t base = start + 9 * kRevolution;
  IdleUntil(base + 100);
  EXPECT_EQ(Reg(0) & 0x02, 0);
  SetReg(0, 0xD0);  // a force interrupt while idle: a Type I status again
  EXPECT_EQ(Reg(0) & 0x02, 0x02);
  // No index pulses once the motor has stopped.
  IdleUntil(base + 20 * kRevolution + 100);
  EXPECT_EQ(Reg(0) & 0x82, 0);
}

// The idle motor never stops the CPU: its end and the index pulses are
// worked out from the cycle count. The spin-up is one event, its end.
TEST_F(FdcTest, TheMotorStopsTheCpuOnlyForTheCommandsOwnSteps) {
  LoadSsd();
  const int32_t command = bbcCycles;
  bbcRunTarget = bbcCycles + 4000000;
  SetReg(0, kReadSector);
  for (int32_t t = command; t - (command + 6 * kRevolution) < 0; t += 100000) {
    bbcCycles = t;
    bbcRunTarget = t + 4000000;
    bbcFdc::Tick();
    EXPECT_EQ(bbcRunTarget - command, 6 * kRevolution + 30256) << "spinning up, " << t - command;
  }
  SetReg(0, 0xD0);
  Command(kReadSector, Collect());
  const int32_t end = nmis_.back();
  for (int32_t t = end + 1000; t - (end + 11 * kRevolution) < 0; t += 50000) {
    bbcCycles = t;
    const int32_t target = t + 2000000;
    bbcRunTarget = target;
    bbcFdc::Tick();
    EXPECT_EQ(bbcRunTarget, target) << "idle, " << t - end;
  }
  EXPECT_EQ(Reg(0) & 0x80, 0);
}

TEST_F(FdcTest, TheMotorStopsAndStaysStoppedAcrossTheCycleCountWrapping) {
  LoadSsd();
  bbcCycles = 0x7FFFFFFF - 3 * kRevolution;
  bbcRunTarget = bbcCycles;
  MotorUp();
  const int32_t end = bbcCycles;
  IdleUntil(end + 9 * kRevolution);
  EXPECT_EQ(Reg(0) & 0x80, 0x80);
  IdleUntil(end + 10 * kRevolution);
  EXPECT_EQ(Reg(0) & 0x80, 0);
  IdleUntil(end + 10 * kRevolution + 0x7FFFFFFF);  // the count has come round to where the motor ran
  EXPECT_EQ(Reg(0) & 0x82, 0);
}

// The motor's section of a snapshot brings the motor back as it was; a file
// without it (made before it existed) leaves a running motor that stops ten
// revolutions after the restore.
TEST_F(FdcTest, TheMotorInASnapshotAndInAFileWithoutIt) {
  LoadSsd();
  MotorUp();
  IdleUntil(bbcCycles + 3 * kRevolution + 100);
  std::vector<uint8_t> fdcSection, motorSection;
  {
    bbcStateWriter w(fdcSection);
    bbcFdc::SaveState(w);
    bbcStateWriter m(motorSection);
    bbcFdc::SaveMotorState(m);
  }
  const int32_t saved = bbcCycles;
  const uint8_t status = Reg(0);
  ASSERT_EQ(status & 0x82, 0x82);  // motor on, at an index pulse

  auto restore = [&](bool withMotor) {
    bbcFdc::Reset();
    bbcCycles = saved;
    bbcStateReader r(fdcSection);
    ASSERT_TRUE(bbcFdc::LoadState(r) && r.Done());
    if (withMotor) {
      bbcStateReader m(motorSection);
      ASSERT_TRUE(bbcFdc::LoadMotorState(m) && m.Done());
    }
  };
  restore(true);
  EXPECT_EQ(Reg(0), status);
  IdleUntil(saved + 6 * kRevolution);
  EXPECT_EQ(Reg(0) & 0x80, 0x80);
  IdleUntil(saved + 7 * kRevolution);
  EXPECT_EQ(Reg(0) & 0x80, 0) << "stopped as the saved motor would have";

  restore(false);
  EXPECT_EQ(Reg(0) & 0x80, 0x80);
  IdleUntil(saved + 10 * kRevolution - 1);
  EXPECT_EQ(Reg(0) & 0x80, 0x80);
  IdleUntil(saved + 10 * kRevolution);
  EXPECT_EQ(Reg(0) & 0x80, 0);

  // A motor that would run on for longer than ten revolutions is damage.
  std::vector<uint8_t> bad = motorSection;
  bad[13] = uint8_t(bad[13] + 1);  // the high byte of the stop cycle
  bbcStateReader r(bad);
  EXPECT_FALSE(bbcFdc::LoadMotorState(r));
}

// The track-0 status bit and the NMI after RESTORE and SEEK differ by interface.
TEST_F(FdcTest, TypeOneEndsAsEachInterfaceWiresIt) {
  struct Case {
    const char* identifier;
    bool bit2AtTrack0, bit2AtTrack5, nmiAfterSeek;
  } cases[] = {
      {"acorn1770", false, true, true},  {"opus1770", false, true, true},  {"watford1770", true, false, true},
      {"chal256", true, false, false},   {"chal512", true, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Use(c.identifier);
    nmis_.clear();
    Command(kRestore);
    EXPECT_EQ((Reg(0) & 0x04) != 0, c.bit2AtTrack0) << c.identifier;
    EXPECT_EQ(Reg(0) & 0x20, 0x20) << c.identifier;
    SetReg(3, 5);
    Command(kSeek);
    EXPECT_EQ((Reg(0) & 0x04) != 0, c.bit2AtTrack5) << c.identifier;
    EXPECT_EQ(Reg(1), 5);
    EXPECT_EQ(nmis_.size(), c.nmiAfterSeek ? 2u : 0u) << c.identifier;
    // A STEP always ends with NMI, and so does a read after a seek.
    nmis_.clear();
    Command(kStepIn | 0x10);
    EXPECT_EQ(nmis_.size(), 1u) << c.identifier;
  }
}

TEST_F(FdcTest, ChallengerReadsEndWithNmiAfterASeek) {
  Use("chal256");
  LoadSsd();
  SetReg(3, 2);
  Command(kSeek);
  Command(kReadSector, Collect());
  EXPECT_EQ(nmis_.size(), 257u);
  EXPECT_EQ(bytes_[0], SsdByte(2, 0, 0));
}

struct LatchCase {
  const char* identifier;
  uint8_t written;
  int drive, side;
  bool doubleDensity;
  uint8_t readBack;
};

TEST_F(FdcTest, EachLatchLayout) {
  const LatchCase cases[] = {
      {"acorn1770", 0x00, 0, 0, true, 0x01},     {"acorn1770", 0x01, 0, 0, true, 0x01},
      {"acorn1770", 0x02, 1, 0, true, 0x02},     {"acorn1770", 0x03, 0, 0, true, 0x01},
      {"acorn1770", 0x0E, 1, 1, false, 0x0E},    {"acorn1770", 0x11, 0, 0, true, 0x11},
      {"opus1770", 0x00, 0, 0, false, 0x00},     {"opus1770", 0x01, 1, 0, false, 0x01},
      {"opus1770", 0x42, 0, 1, true, 0x42},      {"opus1770", 0xBC, 0, 0, false, 0x00},
      {"watford1770", 0x00, 0, 0, true, 0x01},   {"watford1770", 0x02, 1, 0, true, 0x02},
      {"watford1770", 0x0D, 0, 1, false, 0x0D},  {"watford1770", 0x01, 0, 0, true, 0x01},
      {"chal256", 0x00, 0, 0, true, 0xFF},       {"chal256", 0x02, 0, 0, true, 0xFF},
      {"chal256", 0x04, 1, 0, true, 0xFF},       {"chal256", 0x06, 0, 0, true, 0xFF},
      {"chal512", 0x25, 1, 1, false, 0xFF},
  };
  for (const LatchCase& c : cases) {
    Use(c.identifier);
    SetLatch(c.written);
    const bbcDriveState s = bbcFdc::DriveState();
    const std::string what = std::string(c.identifier) + " wrote " + std::to_string(c.written);
    EXPECT_EQ(s.drive, c.drive) << what;
    EXPECT_EQ(s.side, c.side) << what;
    EXPECT_EQ(s.doubleDensity, c.doubleDensity) << what;
    EXPECT_EQ(Latch(), c.readBack) << what;
  }
}

TEST_F(FdcTest, InstallStartsEachInterfaceInItsDensity) {
  for (const char* id : {"acorn1770", "watford1770", "chal256"}) {
    Use(id);
    EXPECT_TRUE(bbcFdc::DriveState().doubleDensity) << id;
  }
  Use("opus1770");
  EXPECT_FALSE(bbcFdc::DriveState().doubleDensity);
  EXPECT_EQ(bbcFdc::DriveState().drive, 0);
}

TEST_F(FdcTest, InterfacesAreFoundByIdentifierIgnoringCase) {
  ASSERT_EQ(bbcFdc::InterfaceCount(), 5);
  const char* names[] = {"Acorn 1770", "Opus 1770", "Watford 1770", "Opus CHALLENGER 256K", "Opus CHALLENGER 512K"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(bbcFdc::Interfaces()[i]->name, names[i]);
  EXPECT_EQ(bbcFdc::FindInterface("ACORN1770"), bbcFdc::Interfaces()[0]);
  EXPECT_EQ(bbcFdc::FindInterface("Chal512"), bbcFdc::Interfaces()[4]);
  EXPECT_EQ(bbcFdc::FindInterface("none"), nullptr);
  EXPECT_EQ(bbcFdc::FindInterface("acorn"), nullptr);
  EXPECT_EQ(bbcFdc::FindInterface(""), nullptr);
  EXPECT_EQ(bbcFdc::FindInterface(nullptr), nullptr);
}

TEST_F(FdcTest, RegistersSitWhereTheInterfacePutsThem) {
  struct Case {
    const char* identifier;
    uint16_t trackRegister, absent;
  } cases[] = {
      {"acorn1770", 0xFE85, 0xFCF9}, {"opus1770", 0xFE81, 0xFE85}, {"chal256", 0xFCF9, 0xFE85}};
  for (const Case& c : cases) {
    Use(c.identifier);
    bbcIo::Write(c.trackRegister, 0x33);
    EXPECT_EQ(bbcIo::Read(c.trackRegister), 0x33) << c.identifier;
    EXPECT_EQ(bbcIo::Read(c.absent), 0) << c.identifier;
  }
  bbcFdc::Install(nullptr);
  EXPECT_EQ(bbcIo::Read(0xFCF9), 0);
  EXPECT_EQ(bbcIo::Read(0xFD00), 0);
}

TEST_F(FdcTest, ModelSetupKeepsTheInstalledInterface) {
  Use("chal256");
  bbcMachine::SetModel(&bbcCpuBPlus::instance);  // rebuilds every handler table
  bbcIo::Write(0xFCF9, 0x21);
  EXPECT_EQ(bbcIo::Read(0xFCF9), 0x21);
  bbcIo::Write(0xFCFF, 0x02);
  EXPECT_EQ(bbcIo::Read(0xFCFF), 0x02);
}

TEST_F(FdcTest, ChallengerRamDiscIsPagedThroughJim) {
  Use("chal256");
  EXPECT_EQ(bbcChallengerRam::Size(), 256u * 1024);
  bbcIo::Write(0xFCFE, 0x03);
  bbcIo::Write(0xFCFF, 0xFF);  // page &3FF, the last of 256 KB
  EXPECT_EQ(bbcIo::Read(0xFCFE), 0x03);
  EXPECT_EQ(bbcIo::Read(0xFCFF), 0xFF);
  bbcIo::Write(0xFD10, 0x5C);
  EXPECT_EQ(bbcIo::Read(0xFD10), 0x5C);
  bbcIo::Write(0xFCFF, 0x00);
  EXPECT_EQ(bbcIo::Read(0xFD10), 0x00);
  bbcIo::Write(0xFCFE, 0x04);  // page &400: beyond 256 KB
  bbcIo::Write(0xFD10, 0x77);
  EXPECT_EQ(bbcIo::Read(0xFD10), 0xFF);

  // The contents survive a hard reset and re-installation; 512 KB reaches further.
  bbcMachine::HardReset();
  Use("chal512");
  EXPECT_EQ(bbcChallengerRam::Page(), 0);
  bbcIo::Write(0xFCFE, 0x03);
  bbcIo::Write(0xFCFF, 0xFF);
  EXPECT_EQ(bbcIo::Read(0xFD10), 0x5C);
  bbcIo::Write(0xFCFE, 0x04);
  bbcIo::Write(0xFCFF, 0x00);
  EXPECT_EQ(bbcIo::Read(0xFD10), 0x00);
  bbcIo::Write(0xFD10, 0x77);
  EXPECT_EQ(bbcIo::Read(0xFD10), 0x77);
  bbcIo::Write(0xFCFE, 0x08);
  EXPECT_EQ(bbcIo::Read(0xFD10), 0xFF);

  Use("acorn1770");  // no RAM disc on other interfaces
  EXPECT_EQ(bbcIo::Read(0xFD10), 0x00);
}

}  // namespace
