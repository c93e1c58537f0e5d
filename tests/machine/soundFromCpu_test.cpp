// The sound chip driven from 6502 code through the system VIA, as the OS
// drives it (tests/asm/snd_write.s): each byte reaches the write queue
// stamped with the chip tick of the CPU's store, and plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcIo.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcSound.h"
#include "machine/bbcState.h"
#include "machine/vgmCheck.h"
#include "testSupport.h"

namespace {

std::vector<int32_t> marks;
void Mark(uint16_t, uint8_t) { marks.push_back(bbcCycles); }

class SoundFromCpuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto program = vornTest::ReadAsm("snd_write");
    ASSERT_TRUE(program) << "tests/asm/snd_write.s was not assembled";
    bbcMachineConfig config;
    config.osRom.assign(16384, 0xEA);
    config.osRom[0xFFFC - 0xC000] = 0x00;
    config.osRom[0xFFFD - 0xC000] = 0x20;
    bbcMachine::Create();
    bbcMachine::Setup(config);
    std::copy(program->begin(), program->end(), bbcRam + 0x2000);
    bbcIo::Register(0xFC90, nullptr, Mark);
    marks.clear();
  }
  void TearDown() override { bbcSound::StopRecording(); }

  // Lists the bytes for the program and runs it for `cycles` cycles.
  void Play(const std::vector<uint8_t>& bytes, int32_t cycles) {
    bbcRam[0x70] = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), bbcRam + 0x71);
    bbcRegs.pc = 0x2000;
    const int32_t start = bbcCycles;
    while (bbcCycles - start < cycles) {
      bbcRunTarget = start + cycles;
      bbcMachine::currentModel->Run();
      bbcMachine::Sync();
    }
  }
};

TEST_F(SoundFromCpuTest, BytesArriveInOrderStampedWithTheirTick) {
  // Channel 0 at period 254, loudest; the other channels and the noise silent.
  const std::vector<uint8_t> bytes = {0x8E, 0x0F, 0x90, 0xBF, 0xDF, 0xFF};
  bbcSound::ApplyQueuedWrites();
  bbcSound::StartRecording();
  Play(bytes, 40000);
  ASSERT_EQ(bbcSound::queueCount, int(bytes.size()));
  ASSERT_EQ(marks.size(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    EXPECT_EQ(bbcSound::queue[i].value, bytes[i]) << i;
    // The store that pulses the write enable ends a few cycles before the mark.
    const int32_t lag = marks[i] - bbcSound::queue[i].tick * 8;
    EXPECT_GE(lag, 4) << i;
    EXPECT_LT(lag, 4 + 2 + 8) << i;
  }
  vornTest::VgmSummary summary;
  std::vector<uint8_t> file;
  bbcSound::GetVgmFile(file);
  ASSERT_TRUE(vornTest::CheckVgm101(file, &summary));
  ASSERT_EQ(summary.writes.size(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(summary.writes[i].value, bytes[i]);

  // The 20 ms block at 48 kHz: after the writes, channel 0's square wave,
  // sampled as the chip has it.
  bbcSound::SetRawOutput(true);
  bbcSound::SetSampleRate(48000);
  std::vector<int16_t> block(960 * 2);
  ASSERT_EQ(bbcSound::FramesDue(), 960u);
  ASSERT_EQ(bbcSound::RenderStereo16(reinterpret_cast<uint8_t*>(block.data()), 960), 960u);
  EXPECT_EQ(bbcSound::channels[0].period, 254);
  std::vector<size_t> flips;
  for (size_t k = 100; k < 960; ++k) {
    ASSERT_EQ(std::abs(block[2 * k]), 32766 / 4) << k;
    if (block[2 * k] != block[2 * k - 2]) flips.push_back(k);
  }
  // The half period the power-on period 1023 had begun ends first; from
  // then on one of 254 ticks of 4 us, 48.77 frames at 48 kHz.
  ASSERT_GE(flips.size(), 12u);
  for (size_t i = 2; i < flips.size(); ++i) {
    EXPECT_GE(flips[i] - flips[i - 1], 48u) << i;
    EXPECT_LE(flips[i] - flips[i - 1], 49u) << i;
  }
  bbcSound::SetRawOutput(false);
}

}  // namespace
