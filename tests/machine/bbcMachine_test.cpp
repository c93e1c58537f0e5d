// The fresh machine of bbcMachine::Create: the devices come back at their
// power-on state whatever ran before, while the media (discs, tape and the
// Challenger's RAM disc) stay as they were.
#include "machine/bbcMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/bbcChallengerRam.h"
#include "machine/bbcDisc.h"
#include "machine/bbcFdc.h"
#include "machine/bbcIo.h"
#include "machine/bbcMachineState.h"
#include "machine/bbcSerialUla.h"
#include "machine/bbcState.h"
#include "machine/bbcStateStream.h"
#include "machine/bbcTape.h"

namespace {

// The snapshot bytes of the disc interface and serial sections (the
// Challenger's includes its RAM, which is media and compared apart).
std::vector<uint8_t> DeviceSectionBytes() {
  std::vector<uint8_t> bytes;
  bbcStateWriter w(bytes);
  bbcFdc::SaveState(w);
  bbcSerialUla::SaveState(w);
  w.U16(bbcChallengerRam::Page());
  return bytes;
}

void RunFor(int32_t cycles) {
  const int32_t end = bbcCycles + cycles;
  while (bbcCycles - end < 0) {
    bbcCycles += 64;
    bbcRunTarget = bbcCycles + 64;
    bbcMachine::Sync();
  }
}

// Drives the Challenger's controller, its RAM disc, the serial ULA, the ACIA
// and the tape away from their power-on state.
void UseEveryDevice() {
  bbcMachineConfig config;
  config.discInterface = "chal256";
  bbcMachine::Setup(config);
  std::vector<uint8_t> disc(80 * 16 * 256, 0xE5);
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 16, true, disc));
  bbcIo::Write(0xFCFC, 0x02);  // the latch: drive 0, side 0, double density
  bbcIo::Write(0xFCF9, 0);     // track
  bbcIo::Write(0xFCFA, 3);     // sector
  bbcIo::Write(0xFCF8, 0xB8);  // WRITE SECTOR, multiple, no spin-up: still running at the end
  for (int i = 0; i < 1000 && !(bbcIrq & bbcIrqNmi); ++i) RunFor(64);
  ASSERT_NE(bbcIrq & bbcIrqNmi, 0u) << "the first data request";
  bbcIrq &= ~bbcIrqNmi;
  bbcIo::Write(0xFCFB, 0x42);
  RunFor(300);
  ASSERT_TRUE(bbcFdc::Busy());
  ASSERT_EQ(bbcDisc::GetStatus(0), 2) << "the write reached the disc";

  bbcIo::Write(0xFCFE, 0x02);  // RAM disc page &0217
  bbcIo::Write(0xFCFF, 0x17);
  bbcIo::Write(0xFD40, 0x5A);

  bbcTape::Insert(std::vector<uint8_t>(5000, bbcToneHigh));
  bbcIo::Write(0xFE10, 0x85);  // motor on, cassette, transmit at 19.2 kHz
  bbcIo::Write(0xFE08, 0x95);  // divide 16, 8N1, receive interrupt on
  RunFor(400000);              // carrier long enough to raise DCD
  bbcIo::Write(0xFE09, 0x55);  // the first character starts a recording
  ASSERT_TRUE(bbcSerialUla::Recording());
  // On until a 0 bit has been recorded: the ULA's last sample is then low.
  const size_t cut = bbcTape::Length();
  for (int i = 0; i < 1000 && (bbcTape::Length() == cut || bbcTape::Cells().back() != bbcToneLow); ++i) RunFor(64);
  ASSERT_GT(bbcTape::Length(), cut);
  ASSERT_EQ(bbcTape::Cells().back(), bbcToneLow);
  ASSERT_NE(bbcIrq & bbcIrqAcia, 0u);
}

TEST(MachineCreate, DevicesStartAtPowerOnWhateverRanBefore) {
  bbcMachine::Create();
  bbcMachine::Create();
  const std::vector<uint8_t> fresh = DeviceSectionBytes();
  EXPECT_TRUE(bbcTheMachine.fdc == bbcFdcState{});
  EXPECT_TRUE(bbcTheMachine.serial == bbcSerialUlaState{});

  ASSERT_NO_FATAL_FAILURE(UseEveryDevice());
  ASSERT_NE(DeviceSectionBytes(), fresh);

  bbcMachine::Create();
  EXPECT_TRUE(bbcTheMachine.fdc == bbcFdcState{}) << "the controller, the latch and the page register";
  EXPECT_TRUE(bbcTheMachine.serial == bbcSerialUlaState{}) << "the serial ULA, the deck's motion and the ACIA";
  EXPECT_EQ(DeviceSectionBytes(), fresh);
  EXPECT_EQ(bbcFdc::Installed(), nullptr);
  EXPECT_FALSE(bbcFdc::Busy());
  EXPECT_FALSE(bbcSerialUla::MotorOn());
  EXPECT_EQ(bbcIrq, 0u);

  bbcTape::Eject();
  for (int slot = 0; slot < bbcDisc::slotCount; ++slot) bbcDisc::Unload(slot);
}

TEST(MachineCreate, MediaStayAsTheyWere) {
  bbcMachine::Create();
  ASSERT_NO_FATAL_FAILURE(UseEveryDevice());
  const bbcMediaState before = bbcTheMachine.media;
  const size_t position = bbcTape::Position();

  bbcMachine::Create();
  EXPECT_TRUE(bbcTheMachine.media == before);
  EXPECT_EQ(bbcDisc::GetStatus(0), 2) << "the disc is still in the drive, still changed";
  uint8_t byte = 0;
  EXPECT_TRUE(bbcDisc::ReadByte(0, 0, 0, 3, 0, bbcDensityDouble, byte));
  EXPECT_EQ(byte, 0x42);
  EXPECT_TRUE(bbcTape::Loaded());
  EXPECT_TRUE(bbcTape::Modified());
  EXPECT_EQ(bbcTape::Position(), position);
  EXPECT_GT(position, 0u);

  // The RAM disc kept its contents; a fresh interface starts at page 0.
  EXPECT_EQ(bbcChallengerRam::Page(), 0);
  bbcMachineConfig config;
  config.discInterface = "chal256";
  bbcMachine::Setup(config);
  bbcIo::Write(0xFCFE, 0x02);
  bbcIo::Write(0xFCFF, 0x17);
  EXPECT_EQ(bbcIo::Read(0xFD40), 0x5A);

  bbcTape::Eject();
  for (int slot = 0; slot < bbcDisc::slotCount; ++slot) bbcDisc::Unload(slot);
}

}  // namespace
