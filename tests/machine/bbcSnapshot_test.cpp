// Snapshots: a machine restored from a snapshot goes on exactly as the saved
// one did (frames, sound samples, VGM bytes, RAM and disc contents) over a
// table of workloads; a snapshot reads back and writes again byte for byte;
// and every kind of bad file is refused with its reason, leaving the running
// machine as it was.
#include "machine/bbcSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "machine/bbcAdc.h"
#include "machine/bbcDisc.h"
#include "machine/bbcEmulationLoop.h"
#include "machine/bbcFdc.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMachineState.h"
#include "machine/bbcMemory.h"
#include "machine/bbcSha256.h"
#include "machine/bbcSerialUla.h"
#include "machine/bbcSound.h"
#include "machine/bbcSysVia.h"
#include "machine/bbcTape.h"
#include "machine/bbcTyping.h"
#include "machine/bbcVia.h"
#include "machine/bbcVideo.h"
#include "media/tapeBuilder.h"
#include "machine/machineTestConfigs.h"
#include "testSupport.h"
#include "tools/dfsDisc.h"

namespace {

using vornMachineTest::CodeRom;
using vornMachineTest::Fnv;
using vornMachineTest::ShadowMachine;

// What a run produces: every presented frame's hash, the host samples, and
// at the end the VGM record, the RAM and the discs.
struct Output {
  std::vector<uint64_t> frames;
  std::vector<int16_t> samples;
  std::vector<uint8_t> vgm;
  std::vector<uint8_t> ram;
  std::vector<std::vector<uint8_t>> discs;
  size_t tapePosition = 0;
};

class RecordingClient final : public bbcLoopClient {
 public:
  void UpdateSound() override {
    int16_t block[1764];  // 40 ms at 44100 Hz; a feed brings 20 ms
    const uint32_t n = bbcSound::RenderMono16(reinterpret_cast<uint8_t*>(block), 1764);
    if (out) out->samples.insert(out->samples.end(), block, block + n);
  }
  void PollInput() override {
    typist.PollKeyboard();
    bbcSysViaChip.PollKeyboard();
  }
  void Present(const uint8_t* frame, int width, int height, int) override {
    if (out) out->frames.push_back(Fnv(frame, size_t(width) * size_t(height)));
  }

  bbcTypist typist;
  Output* out = nullptr;
};

// One machine with its loop, run the way the runner runs it.
struct Rig {
  RecordingClient client;
  bbcEmulationLoop loop{client};

  explicit Rig(const bbcMachineConfig& config) {
    bbcMachine::Create();
    bbcMachine::Setup(config);
    loop.frameSkip = 1;
    loop.cleanupFrequency = 7;
    loop.ResetTiming();
    loop.stopped = false;
  }
  void Slice() {
    loop.RunSlice();
    loop.ScheduleNextSlice();
  }
  void RunFrames(uint32_t frames) {
    const uint32_t end = loop.frameCounter + frames;
    while (loop.frameCounter < end) Slice();
  }
  void Record(Output& out, uint32_t frames) {
    client.out = &out;
    bbcSound::StartRecording();
    RunFrames(frames);
    bbcSound::StopRecording();
    client.out = nullptr;
    bbcSound::GetVgmFile(out.vgm);
    out.ram.assign(bbcRam, bbcRam + sizeof bbcRam);
    for (int slot = 0; slot < bbcDisc::slotCount; ++slot) {
      std::vector<uint8_t> bytes;
      bbcDisc::SaveSingle(slot, bytes);
      out.discs.push_back(bytes);
    }
    out.tapePosition = bbcTape::Position();
  }
};

// ---- Workloads ----

std::vector<uint8_t> Rom(const std::string& name) { return vornTest::ReadRom(name).value_or(std::vector<uint8_t>{}); }

struct Workload {
  const char* name;
  std::function<bbcMachineConfig()> config;
  std::string typed;
  uint32_t framesBefore;                     // at least this many frames before the save
  std::function<bool()> saveWhen;            // and until this holds (null: at once)
  uint32_t framesAfter;
  bool needsRoms;
  // Whether the saved machine's run after the save shows the workload
  // doing what it is named for.
  std::function<bool(const Output&)> didIt;
  bool disc = false;
  bool tape = false;
};

size_t DistinctFrames(const Output& o) { return std::set<uint64_t>(o.frames.begin(), o.frames.end()).size(); }

bbcMachineConfig BasicMachine() {
  bbcMachineConfig c;
  c.osRom = Rom("os12.rom");
  c.banks[15].bytes = Rom("basic2.rom");
  return c;
}

bbcMachineConfig DiscMachine() {
  bbcMachineConfig c = BasicMachine();
  c.banks[14].bytes = Rom("dfs226.rom");
  c.discInterface = "acorn1770";
  return c;
}

// The user VIA's T1 free-running every 997 cycles with its interrupt on, so
// every save falls less than a millisecond before the timer expires.
bbcMachineConfig ViaTimerMachine() {
  bbcMachineConfig c;
  c.osRom = CodeRom(
      {
          0xA9, 0x40, 0x8D, 0x6B, 0xFE,  // ACR: T1 free-running
          0xA9, 0xC0, 0x8D, 0x6E, 0xFE,  // IER: T1
          0xA9, 0xE3, 0x8D, 0x64, 0xFE,  // latch &03E3
          0xA9, 0x03, 0x8D, 0x65, 0xFE,
          0x58,                          // CLI
          0xE6, 0x81, 0x4C, 0x15, 0xC0,  // loop: INC &81
          0xE6, 0x80, 0xAD, 0x64, 0xFE,  // IRQ: INC &80, clear T1's flag
          0x40,
      },
      0xC01A);
  return c;
}

// The CRTC set for one-character lines and a vertical sync row beyond the
// last row: tens of thousands of lines a field, each field ended by the
// monitor's own timeout (found by fuzzing: such a snapshot was refused).
bbcMachineConfig ShortLinesWithoutVsyncMachine() {
  bbcMachineConfig c;
  c.osRom = CodeRom({
      0xA9, 0x00, 0x8D, 0x00, 0xFE, 0xA9, 0x00, 0x8D, 0x01, 0xFE,  // R0 = 0: lines of one character
      0xA9, 0x04, 0x8D, 0x00, 0xFE, 0xA9, 0x64, 0x8D, 0x01, 0xFE,  // R4 = 100
      0xA9, 0x07, 0x8D, 0x00, 0xFE, 0xA9, 0x7F, 0x8D, 0x01, 0xFE,  // R7 = 127: never reached
      0xE6, 0x80, 0x4C, 0x1E, 0xC0,                                // loop: INC &80
  });
  return c;
}

std::vector<uint8_t> DemoDisc() {
  vornTest::DfsFile big{"BIG", 0x3000, 0x3000, {}};
  for (int i = 0; i < 0x4000; ++i) big.data.push_back(uint8_t(i * 7 + (i >> 8)));
  return vornTest::BuildDfsDisc("SNAP", {big});
}

bool FdcReadingPastTrack0() {
  int activity, drive, side, track, sector;
  bbcFdc::GetStatus(activity, drive, side, track, sector);
  return activity == bbcFdcReading && track > 0;
}

std::vector<uint8_t> DemoTape() {
  tapeTest::CfsFile file{"T", 0x3000, 0x3000, {}};
  for (int i = 0; i < 0x600; ++i) file.data.push_back(uint8_t(i * 5 + (i >> 8)));
  return tapeTest::CfsCells(file, 1000);
}

bool TapeInTheMiddleOfABlock() { return bbcSerialUla::TapePlaying() && bbcTape::Position() > 3500; }

const Workload kWorkloads[] = {
    {"BasicPrintingInMode7", BasicMachine, "10 I%=I%+1:PRINT I%;\" \";:GOTO 10\nRUN\n", 100, nullptr, 60, true,
     [](const Output& o) { return bbcVideo::CpuRegister(bbcVideo::kUlaControl) & 2 && DistinctFrames(o) > 30; }},
    {"Mode2DrawingLoop", BasicMachine, "MODE 2\n10 GCOL0,RND(7):DRAW RND(1280),RND(1024)\n20 GOTO 10\nRUN\n", 100,
     nullptr, 60, true,
     [](const Output& o) {
       return (bbcVideo::CpuRegister(bbcVideo::kUlaControl) & 0xFE) == 0xF4 && DistinctFrames(o) > 30;
     }},
    {"DiscReadInProgress", DiscMachine, "*LOAD BIG\n*SAVE NEW 3000 5000\n", 100, FdcReadingPastTrack0, 250, true,
     [](const Output& o) { return o.discs[0] != DemoDisc() && o.ram[0x3000] == DemoDisc()[512]; }, true},
    {"SoundEnvelopePlaying", BasicMachine,
     "ENVELOPE 1,1,4,-4,4,10,20,10,127,0,0,-5,126,126\nSOUND 1,1,100,200\n", 100, nullptr, 80, true,
     [](const Output& o) { return o.vgm.size() > 0x40 + 3 * 100; }},
    {"TapeLoadInProgress", BasicMachine, "*TAPE\n*LOAD T\n", 100, TapeInTheMiddleOfABlock, 300, true,
     [](const Output& o) { return o.ram[0x3100] == uint8_t(0x100 * 5 + 1) && o.tapePosition > 8000; }, false, true},
    {"ViaTimerAboutToExpire", ViaTimerMachine, "", 20, nullptr, 40, false,
     [](const Output& o) { return o.ram[0x80] != 0 && o.ram[0x81] != 0; }},
    {"ShortLinesWithoutVerticalSync", ShortLinesWithoutVsyncMachine, "", 3, nullptr, 4, false,
     [](const Output& o) { return o.frames.size() >= 4 && o.ram[0x80] != 0; }},
    {"ModelBPlusWithShadowRam", ShadowMachine, "", 20, nullptr, 40, false,
     [](const Output& o) {
       return bbcScreenMemory == bbcShadowRam && o.ram[0x8000 + 0x5000] != 0 && o.ram[0x5000] == 0;
     }},
};

// The chip's raw output: the BBC's filtered output starts its filters at
// rest on a restored chip (its settling is checked by the runner's tests).
class SnapshotDeterminism : public ::testing::TestWithParam<Workload> {
 protected:
  void SetUp() override { bbcSound::SetRawOutput(true); }
  void TearDown() override { bbcSound::SetRawOutput(false); }
};

TEST_P(SnapshotDeterminism, TheRestoredMachineGoesOnExactlyAsTheSavedOne) {
  const Workload& w = GetParam();
  if (w.needsRoms && !vornTest::ReadRom("os12.rom")) GTEST_SKIP() << "ROM images not found in " << vornTest::RomsDir();
  const bbcMachineConfig config = w.config();
  for (int slot = 0; slot < bbcDisc::slotCount; ++slot) bbcDisc::Unload(slot);
  if (w.disc) {
    ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, DemoDisc()));
  }
  bbcTape::Eject();
  if (w.tape) bbcTape::Insert(DemoTape());

  std::vector<uint8_t> snapshot;
  Output saved;
  {
    Rig a(config);
    // Typing starts once the OS is up, as the runner's does.
    a.RunFrames(w.framesBefore);
    std::string error;
    ASSERT_TRUE(a.client.typist.SetText(w.typed, &error)) << error;
    for (int frames = 0; !(a.client.typist.Done() && (!w.saveWhen || w.saveWhen())); ++frames) {
      ASSERT_LT(frames, 3000) << "the workload never reached its save point";
      a.Slice();
    }
    bbcSnapshot::Save(snapshot, &a.loop);
    a.Record(saved, w.framesAfter);
  }
  EXPECT_TRUE(w.didIt(saved)) << "the workload did not do what it is named for";
  // The restored drives come from the snapshot alone.
  for (int slot = 0; slot < bbcDisc::slotCount; ++slot) bbcDisc::Unload(slot);
  bbcTape::Eject();

  Rig b(config);
  std::string error;
  ASSERT_TRUE(bbcSnapshot::Load(snapshot, &b.loop, error)) << error;
  std::vector<uint8_t> again;
  bbcSnapshot::Save(again, &b.loop);
  EXPECT_EQ(again, snapshot) << "written, read and written again, the snapshot changed";
  Output restored;
  b.Record(restored, w.framesAfter);

  EXPECT_EQ(restored.frames, saved.frames);
  EXPECT_GE(saved.frames.size(), w.framesAfter);
  EXPECT_EQ(restored.samples, saved.samples);
  EXPECT_EQ(restored.vgm, saved.vgm);
  EXPECT_EQ(restored.ram, saved.ram);
  EXPECT_EQ(restored.discs, saved.discs);
  EXPECT_EQ(restored.tapePosition, saved.tapePosition);
  bbcTape::Eject();
  for (int slot = 0; slot < bbcDisc::slotCount; ++slot) bbcDisc::Unload(slot);
}

INSTANTIATE_TEST_SUITE_P(Workloads, SnapshotDeterminism, ::testing::ValuesIn(kWorkloads),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Bad input ----

// A running machine to restore into, and its state to compare with.
class SnapshotRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int slot = 0; slot < bbcDisc::slotCount; ++slot) bbcDisc::Unload(slot);
    rig_.emplace(ViaTimerMachine());
    rig_->RunFrames(5);
    bbcSnapshot::Save(good_, &rig_->loop);
    rig_->RunFrames(3);  // the machine has moved on from the good snapshot
    bbcSnapshot::Save(before_, &rig_->loop);
  }
  void TearDown() override { rig_.reset(); }

  // The file is refused with a message containing `reason`, and the machine
  // is as it was.
  void ExpectRefused(const std::vector<uint8_t>& file, const std::string& reason) {
    std::string error;
    EXPECT_FALSE(bbcSnapshot::Load(file, &rig_->loop, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    std::vector<uint8_t> after;
    bbcSnapshot::Save(after, &rig_->loop);
    EXPECT_EQ(after, before_) << "the refused file changed the machine";
  }

  // Rewrites the closing checksum, as a file made by another program would.
  static void Reseal(std::vector<uint8_t>& file) {
    const size_t body = file.size() - 32;
    const bbcSha256Digest d = bbcSha256::Of(std::span<const uint8_t>(file.data(), body));
    std::copy(d.begin(), d.end(), file.begin() + ptrdiff_t(body));
  }
  static size_t SectionBody(const std::vector<uint8_t>& file, const char* tag) {
    size_t at = 20;
    while (at + 8 <= file.size() - 32) {
      const uint32_t length = uint32_t(file[at + 4]) | uint32_t(file[at + 5]) << 8 | uint32_t(file[at + 6]) << 16 |
                              uint32_t(file[at + 7]) << 24;
      if (std::equal(tag, tag + 4, file.begin() + ptrdiff_t(at))) return at + 8;
      at += 8 + length;
    }
    ADD_FAILURE() << "no section " << tag;
    return 0;
  }

  std::optional<Rig> rig_;
  std::vector<uint8_t> good_, before_;
};

TEST_F(SnapshotRefusal, TheGoodSnapshotLoads) {
  std::string error;
  ASSERT_TRUE(bbcSnapshot::Load(good_, &rig_->loop, error)) << error;
  std::vector<uint8_t> now;
  bbcSnapshot::Save(now, &rig_->loop);
  EXPECT_EQ(now, good_);
}

TEST_F(SnapshotRefusal, ATruncatedFile) {
  for (size_t length : {size_t(0), size_t(10), size_t(19), size_t(40), good_.size() / 2, good_.size() - 33,
                        good_.size() - 1}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> cut(good_.begin(), good_.begin() + ptrdiff_t(length));
    ExpectRefused(cut, length < 16 ? "not a Vorn snapshot" : "cut short");
  }
}

TEST_F(SnapshotRefusal, ACorruptedByte) {
  for (size_t at : {size_t(30), good_.size() / 2, good_.size() - 40, good_.size() - 1}) {
    SCOPED_TRACE(at);
    std::vector<uint8_t> bad = good_;
    bad[at] ^= 0x10;
    ExpectRefused(bad, "damaged");
  }
}

TEST_F(SnapshotRefusal, AForeignFile) {
  const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR and so on, long enough to be a header";
  ExpectRefused(std::vector<uint8_t>(png.begin(), png.end()), "not a Vorn snapshot");
  ExpectRefused(DemoDisc(), "not a Vorn snapshot");
}

TEST_F(SnapshotRefusal, ANewerFormatVersion) {
  std::vector<uint8_t> newer = good_;
  newer[16] = uint8_t(bbcSnapshot::kVersion + 1);
  Reseal(newer);
  ExpectRefused(newer, "format version " + std::to_string(bbcSnapshot::kVersion + 1));
}

TEST_F(SnapshotRefusal, AnotherOsRom) {
  bbcMachineConfig other = ViaTimerMachine();
  other.osRom[100] ^= 0xFF;
  Rig saver(other);
  saver.RunFrames(2);
  std::vector<uint8_t> file;
  bbcSnapshot::Save(file, &saver.loop);
  // Back to the running machine's own ROMs.
  std::string error;
  bbcMachine::Setup(ViaTimerMachine());
  ASSERT_TRUE(bbcSnapshot::Load(before_, &rig_->loop, error)) << error;
  ExpectRefused(file, "different image in the OS ROM");
}

TEST_F(SnapshotRefusal, ASidewaysRamFlagThatDiffers) {
  std::vector<uint8_t> file = good_;
  const size_t body = SectionBody(file, "MACH");
  // Model, interface name ("none"), then per bank a RAM flag and a digest;
  // sideways bank 5 is record 6.
  file[body + 1 + 4 + 4 + 6 * 33] = 1;
  Reseal(file);
  ExpectRefused(file, "sideways slot 5 is sideways RAM in the snapshot but ROM here");
}

TEST_F(SnapshotRefusal, ASectionWithImpossibleValues) {
  // Resealed, so only the video's own checks can find it: the write log's
  // read index lies beyond the log.
  std::vector<uint8_t> file = good_;
  const size_t body = SectionBody(file, "VID ");
  const size_t logRead = body + 2 * bbcVideo::kRegisterCount + 1 + 4;
  file[logRead + 2] = 0x40;
  Reseal(file);
  ExpectRefused(file, "VID section");
}

TEST_F(SnapshotRefusal, AMissingSection) {
  std::vector<uint8_t> file = good_;
  const size_t body = SectionBody(file, "KBD ");
  std::copy_n("XKBD", 4, file.begin() + ptrdiff_t(body - 8));  // renamed, so no keyboard section is left
  Reseal(file);
  ExpectRefused(file, "no KBD section");
}

// A file written before the drive motor had a section of its own loads; its
// motor runs on (as it always ran then) and stops ten revolutions later.
TEST_F(SnapshotRefusal, AFileWithoutTheMotorSectionLoadsWithTheMotorRunning) {
  std::vector<uint8_t> file = good_;
  const size_t body = SectionBody(file, "FDCM");
  std::copy_n("XFDM", 4, file.begin() + ptrdiff_t(body - 8));  // a tag no reader knows, skipped
  Reseal(file);
  std::string error;
  ASSERT_TRUE(bbcSnapshot::Load(file, &rig_->loop, error)) << error;
  EXPECT_EQ(bbcFdc::ReadRegister(0) & 0x80, 0x80);
  rig_->RunFrames(50 * 2 + 1);
  EXPECT_EQ(bbcFdc::ReadRegister(0) & 0x80, 0);

  ASSERT_TRUE(bbcSnapshot::Load(good_, &rig_->loop, error)) << error;
  EXPECT_EQ(bbcFdc::ReadRegister(0) & 0x80, 0) << "the saved motor was off";
}

// The sound section as files before the chip kept time in ticks have it:
// tag "SND ", counters in host samples, no clock after the update tick.
std::vector<uint8_t> WithOlderSoundSection(const std::vector<uint8_t>& file, size_t body, int32_t oldCounter) {
  constexpr size_t kClockAt = 4 * 12 + 1 + 2 + 1 + 4;
  std::vector<uint8_t> older(file.begin(), file.begin() + ptrdiff_t(body + kClockAt));
  older.insert(older.end(), file.begin() + ptrdiff_t(body + kClockAt + 8), file.end());
  std::copy_n("SND ", 4, older.begin() + ptrdiff_t(body - 8));
  const uint32_t length = uint32_t(older[body - 4] | older[body - 3] << 8 | older[body - 2] << 16 |
                                   uint32_t(older[body - 1]) << 24) - 8;
  for (int i = 0; i < 4; ++i) older[body - 4 + size_t(i)] = uint8_t(length >> (8 * i));
  for (size_t c = 0; c < 4; ++c)
    for (int i = 0; i < 4; ++i) older[body + 12 * c + 4 + size_t(i)] = uint8_t(uint32_t(oldCounter) >> (8 * i));
  return older;
}

TEST_F(SnapshotRefusal, AnOlderSoundSectionLoadsWithItsHalfPeriodsEndingAtTheNextTick) {
  bbcSound::SetRegister(0x8F);  // a tone period the snapshot must bring back
  bbcSound::SetRegister(0x12);
  std::vector<uint8_t> saved;
  bbcSnapshot::Save(saved, &rig_->loop);
  const bbcSoundState expected = bbcTheMachine.sound;
  ASSERT_GT(expected.clock, 0u);
  std::vector<uint8_t> older = WithOlderSoundSection(saved, SectionBody(saved, "SND2"), 46268);
  Reseal(older);
  rig_->RunFrames(2);
  std::string error;
  ASSERT_TRUE(bbcSnapshot::Load(older, &rig_->loop, error)) << error;
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(bbcSound::channels[c].volume, expected.channels[c].volume) << c;
    EXPECT_EQ(bbcSound::channels[c].period, expected.channels[c].period) << c;
    EXPECT_EQ(bbcSound::channels[c].sign, expected.channels[c].sign) << c;
    EXPECT_EQ(bbcSound::channels[c].counter, 1) << c;
  }
  EXPECT_EQ(bbcSound::channels[0].period, 0x12F);
  EXPECT_EQ(bbcSound::lastUpdateTick, expected.lastUpdateTick);
  EXPECT_EQ(bbcSound::queueCount, expected.queueCount);
  EXPECT_EQ(bbcSound::clock, 0u);  // the sample grid starts again at the restored moment
  // Saved again, it is a file of today's layout.
  std::vector<uint8_t> again;
  bbcSnapshot::Save(again, &rig_->loop);
  EXPECT_NE(SectionBody(again, "SND2"), 0u);
}

TEST_F(SnapshotRefusal, ASoundCounterOutsideAHalfPeriodIsRefused) {
  for (const int32_t counter : {0, 1025}) {
    std::vector<uint8_t> file = good_;
    const size_t body = SectionBody(file, "SND2");
    for (int i = 0; i < 4; ++i) file[body + 4 + size_t(i)] = uint8_t(uint32_t(counter) >> (8 * i));
    Reseal(file);
    ExpectRefused(file, "SND2 section");
  }
  // Neither layout: the file has no sound at all.
  std::vector<uint8_t> file = good_;
  std::copy_n("XSND", 4, file.begin() + ptrdiff_t(SectionBody(file, "SND2") - 8));
  Reseal(file);
  ExpectRefused(file, "no SND2 section");
}

TEST(FreshMachine, NothingOfAnEarlierRunSurvivesCreateAndSetup) {
  for (int slot = 0; slot < bbcDisc::slotCount; ++slot) bbcDisc::Unload(slot);
  const bbcMachineConfig config = ViaTimerMachine();
  std::vector<uint8_t> first, again;
  {
    Rig fresh(config);
    bbcSnapshot::Save(first, &fresh.loop);
  }
  {
    Rig other(ShadowMachine());  // another model, paging, shadow RAM, the screen
    other.RunFrames(20);
    Rig same(config);  // the same machine, run for a while
    same.RunFrames(20);
  }
  Rig fresh(config);
  bbcSnapshot::Save(again, &fresh.loop);
  EXPECT_EQ(again.size(), first.size());
  EXPECT_EQ(again, first);
}

// Every section of the machine object that a run changes is back at the value
// of a freshly made section after Create, reached through the names the
// devices use: what each section holds is what those names write.
TEST(FreshMachine, CreateRebuildsEachDeviceSectionAsNew) {
  Rig rig(ViaTimerMachine());
  rig.RunFrames(5);
  bbcKeyboard::SetKey(0x41, 1);
  bbcKeyboard::autoboot = true;
  bbcSound::Write(0x9F);
  bbcSound::SetStereo(2, false, true);
  bbcSound::StartRecording();
  bbcAdc::SetInput(1, 0x1234);
  bbcAdc::Write(0xFEC0, 0x09);  // a 10-bit conversion of channel 1 starts
  bbcSysViaChip.SetFireButtons(true, false);
  bbcUsrViaChip.Write(0xFE6B, 0x40);  // ACR: T1 free-running
  bbcVideo::WriteCrtc(0xFE00, 12);
  bbcVideo::WriteCrtc(0xFE01, 0x28);  // screen start, still in the write log
  bbcVideo::SetPixelBase(128);
  bbcVideo::drawing = false;

  struct Section {
    const char* name;
    std::function<bool()> fresh;
  };
  const bbcVia usrVia(bbcIrqUsrVia, bbcUsrViaChip.Name());
  const Section sections[] = {
      {"system VIA", [] { return bbcTheMachine.sysVia == bbcSysVia{}; }},
      {"user VIA", [&] { return bbcTheMachine.usrVia == usrVia; }},
      {"keyboard", [] { return bbcTheMachine.keyboard == bbcKeyboardState{}; }},
      {"sound", [] { return bbcTheMachine.sound == bbcSoundState{}; }},
      {"converter", [] { return bbcTheMachine.adc == bbcAdcState{}; }},
      {"video", [] { return bbcTheMachine.video == bbcVideoState{}; }},
  };
  for (const Section& section : sections) EXPECT_FALSE(section.fresh()) << section.name << " untouched by the run";

  bbcMachine::Create();
  for (const Section& section : sections) EXPECT_TRUE(section.fresh()) << section.name;
}

TEST(Sha256, MatchesThePublishedDigests) {
  struct Case {
    std::string input;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    const bbcSha256Digest d =
        bbcSha256::Of(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size()));
    std::string hex;
    for (uint8_t b : d) {
      static const char* digits = "0123456789abcdef";
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    EXPECT_EQ(hex, c.hex) << "input of " << c.input.size() << " bytes";
  }
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::vector<uint8_t> bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13);
  for (size_t piece : {1u, 55u, 63u, 64u, 65u, 200u}) {
    bbcSha256 h;
    for (size_t at = 0; at < bytes.size(); at += piece)
      h.Add(std::span<const uint8_t>(bytes).subspan(at, std::min(piece, bytes.size() - at)));
    EXPECT_EQ(h.Finish(), bbcSha256::Of(bytes)) << piece;
  }
}

}  // namespace
