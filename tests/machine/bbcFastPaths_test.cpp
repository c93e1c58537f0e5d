// The fast paths against the exact ones, over a table of whole-machine
// workloads run twice from the same snapshot:
// - the CPU's fast run loop against the handler table it is built from: the
//   same frames, RAM, registers and cycle count;
// - frames that are not presented left undrawn against drawing every frame:
//   the same presented frames. While nothing is drawn the CPU stops only for
//   the video's events, so the whole machine's state is also compared at the
//   end of every slice: a vertical sync interrupt, a light-pen latch or a
//   renderer counter that moved by a cycle shows there.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcEmulationLoop.h"
#include "machine/bbcDisc.h"
#include "machine/bbcKeyboard.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcSnapshot.h"
#include "machine/bbcState.h"
#include "machine/bbcSysVia.h"
#include "machine/bbcTyping.h"
#include "machine/bbcVideo.h"
#include "machine/machineTestConfigs.h"
#include "testSupport.h"

namespace {

using vornMachineTest::CodeRom;
using vornMachineTest::Fnv;
using vornMachineTest::ShadowMachine;

struct Output {
  std::vector<uint64_t> frames;
  std::vector<uint64_t> states;  // at the end of every slice
  std::vector<uint8_t> ram;
  bbcRegisters regs{};
  int32_t cycles = 0;
  bool undrawnFrameSeen = false;
};

class RecordingClient final : public bbcLoopClient {
 public:
  void UpdateSound() override {}
  void PollInput() override {
    typist.PollKeyboard();
    bbcSysViaChip.PollKeyboard();
  }
  void Present(const uint8_t* frame, int width, int height, int) override {
    out->frames.push_back(Fnv(frame, size_t(width) * size_t(height)));
  }
  bool NeedsPicture() override { return true; }

  bbcTypist typist;
  Output* out = nullptr;
};

std::vector<uint8_t> Rom(const std::string& name) { return vornTest::ReadRom(name).value_or(std::vector<uint8_t>{}); }

bbcMachineConfig BasicMachine(bbcModel model) {
  bbcMachineConfig c;
  c.model = model;
  c.osRom = Rom("os12.rom");
  c.banks[15].bytes = Rom("basic2.rom");
  return c;
}

// The user VIA's T1 free-running every 997 cycles, its interrupt counted in
// &80 while the main loop counts in &81 and writes the screen.
bbcMachineConfig ViaTimerMachine() {
  bbcMachineConfig c;
  c.osRom = CodeRom(
      {
          0xA9, 0x40, 0x8D, 0x6B, 0xFE,  // ACR: T1 free-running
          0xA9, 0xC0, 0x8D, 0x6E, 0xFE,  // IER: T1
          0xA9, 0xE3, 0x8D, 0x64, 0xFE,  // latch &03E3
          0xA9, 0x03, 0x8D, 0x65, 0xFE,
          0x58,                          // CLI
          0xE6, 0x81, 0xA5, 0x81, 0x9D, 0x00, 0x30, 0xE8, 0x4C, 0x15, 0xC0,  // loop: INC &81, STA &3000,X, INX
          0xE6, 0x80, 0xAD, 0x64, 0xFE,  // IRQ: INC &80, clear T1's flag
          0x40,
      },
      0xC020);
  return c;
}

// An OS ROM of 6502 code from tests/asm, assembled at &C000 (reset vector
// there, IRQ vector &C003); empty when the program is missing.
std::vector<uint8_t> AsmOsRom(const std::string& name) {
  const auto code = vornTest::ReadAsm(name);
  if (!code || code->empty() || code->size() > 0x3FF0) return {};
  std::vector<uint8_t> os(16384, 0xEA);
  std::copy(code->begin(), code->end(), os.begin());
  os[0x3FFC] = 0x00, os[0x3FFD] = 0xC0;
  os[0x3FFE] = 0x03, os[0x3FFF] = 0xC0;
  return os;
}

// The 6845 and the ULA reprogrammed mid-frame, interrupts stamped in RAM
// (tests/asm/video_crtc_rewrites.s).
bbcMachineConfig CrtcRewritesMachine() {
  bbcMachineConfig c;
  c.osRom = AsmOsRom("video_crtc_rewrites");
  return c;
}

std::vector<uint8_t> DemoDisc() {
  return vornTest::ReadFile(vornTest::DiscsDir() / "bs-wobble-colours.ssd").value_or(std::vector<uint8_t>{});
}

// The demo that rewrites the palette many times a line, booted from its disc.
bbcMachineConfig DiscDemoMachine() {
  bbcMachineConfig c = BasicMachine(bbcModel::B);
  c.banks[14].bytes = Rom("dfs226.rom");
  c.discInterface = "acorn1770";
  return c;
}

void InsertDemoDisc() {
  const std::vector<uint8_t> disc = DemoDisc();
  ASSERT_TRUE(bbcDisc::LoadSingle(0, 10, false, disc));
  bbcKeyboard::autoboot = true;
}

struct Workload {
  const char* name;
  std::function<bbcMachineConfig()> config;
  std::string typed;
  uint32_t frames;
  bool needsRoms;
  std::function<void()> prepare = nullptr;  // after the machine is created, before its setup
  bool needsDisc = false;
  std::function<bool(const Output&)> didIt = nullptr;  // the run did what the workload is named for
};

// Both edges of vertical sync and the timer interrupted (system VIA IFR bits
// 1 and 6 in the ring), and the light pen latched many addresses.
bool SyncEdgesAndLightPenSeen(const Output& o) {
  std::set<int> flags, latched;
  for (int i = 0; i < 256; ++i) flags.insert(o.ram[0x400 + i] & 0x42);
  for (int i = 0; i < 128; ++i) latched.insert(o.ram[0x700 + i] << 8 | o.ram[0x780 + i]);
  return flags.count(0x02) && flags.count(0x40) && latched.size() > 50;
}

void PrintTo(const Workload& w, std::ostream* os) { *os << w.name; }

const Workload kWorkloads[] = {
    {"BasicPrintingInMode7", [] { return BasicMachine(bbcModel::B); }, "10 I%=I%+1:PRINT I%;\" \";:GOTO 10\nRUN\n",
     250, true},
    {"Mode2Drawing", [] { return BasicMachine(bbcModel::B); },
     "MODE 2\n10 GCOL0,RND(7):DRAW RND(1280),RND(1024)\n20 GOTO 10\nRUN\n", 250, true},
    {"Mode0Scrolling", [] { return BasicMachine(bbcModel::B); }, "MODE 0\n10 PRINT \"HELLO WORLD \";:GOTO 10\nRUN\n",
     250, true},
    {"ViaTimerInterrupts", ViaTimerMachine, "", 100, false},
    {"ShadowScreenOnModelBPlus", ShadowMachine, "", 100, false},
    {"CrtcRewrittenMidFrame", CrtcRewritesMachine, "", 400, false, nullptr, false, SyncEdgesAndLightPenSeen},
    {"PaletteDemoFromDisc", DiscDemoMachine, "", 400, true, InsertDemoDisc, true},
};

// The machine's state as a snapshot holds it, without the two things that
// drawing or not may change: the frame buffer (undrawn frames keep old
// pixels) and the run target (where the CPU next stops to let the devices
// catch up).
uint64_t StateHash(const bbcEmulationLoop& loop) {
  static std::vector<uint8_t> pixels;
  pixels.assign(bbcVideo::FrameBuffer(), bbcVideo::FrameBuffer() + bbcVideo::FrameBufferBytes());
  std::fill(bbcVideo::FrameBuffer(), bbcVideo::FrameBuffer() + bbcVideo::FrameBufferBytes(), uint8_t(0));
  const int32_t target = bbcRunTarget;
  bbcRunTarget = 0;
  std::vector<uint8_t> bytes;
  bbcSnapshot::Save(bytes, &loop);
  bbcRunTarget = target;
  std::copy(pixels.begin(), pixels.end(), bbcVideo::FrameBuffer());
  return Fnv(bytes.data(), bytes.size());
}

// From the snapshot of the machine just set up, one way or the other.
struct Way {
  bool byTable = false;
  int frameSkip = 1;
  bool drawEveryFrame = false;
};

// A loop restored from a snapshot, its client recording into `out`.
struct RestoredLoop {
  Output out;
  RecordingClient client;
  bbcEmulationLoop loop{client};

  explicit RestoredLoop(const std::vector<uint8_t>& start) {
    client.out = &out;
    std::string error;
    EXPECT_TRUE(bbcSnapshot::Load(start, &loop, error)) << error;
  }
};

Output RunWorkload(const Workload& w, const std::vector<uint8_t>& start, Way way) {
  RestoredLoop restored{start};
  Output& out = restored.out;
  RecordingClient& client = restored.client;
  bbcEmulationLoop& loop = restored.loop;
  std::string error;
  loop.frameSkip = way.frameSkip;
  loop.drawEveryFrame = way.drawEveryFrame;
  loop.stopped = false;
  EXPECT_TRUE(client.typist.SetText(w.typed, &error)) << error;
  bbcCpu::runByTable = way.byTable;
  const uint32_t end = loop.frameCounter + w.frames;
  while (loop.frameCounter < end) {
    loop.RunSlice();
    loop.ScheduleNextSlice();
    out.undrawnFrameSeen = out.undrawnFrameSeen || !bbcVideo::drawing;
    out.states.push_back(StateHash(loop));
  }
  bbcCpu::runByTable = false;
  out.ram.assign(bbcRam, bbcRam + sizeof bbcRam);
  out.regs = bbcRegs;
  out.cycles = bbcCycles;
  return out;
}

class FastPathTest : public ::testing::TestWithParam<Workload> {
 protected:
  void SetUp() override {
    const Workload& w = GetParam();
    if (w.needsRoms && (Rom("os12.rom").empty() || Rom("basic2.rom").empty() || Rom("dfs226.rom").empty()))
      GTEST_SKIP() << "needs os12.rom, basic2.rom and dfs226.rom in " << vornTest::RomsDir();
    if (w.needsDisc && DemoDisc().empty()) GTEST_SKIP() << "needs bs-wobble-colours.ssd in " << vornTest::DiscsDir();
    const bbcMachineConfig config = w.config();
    ASSERT_FALSE(config.osRom.empty()) << "the OS ROM of " << w.name << " was not built";
    RecordingClient setupClient;
    bbcEmulationLoop setupLoop{setupClient};
    for (int slot = 0; slot < bbcDisc::slotCount; ++slot) bbcDisc::Unload(slot);
    bbcMachine::Create();
    if (w.prepare) w.prepare();
    bbcMachine::Setup(config);
    setupLoop.ResetTiming();
    bbcSnapshot::Save(start, &setupLoop);
  }

  std::vector<uint8_t> start;
};

TEST_P(FastPathTest, TheFastLoopEndsAsTheHandlerTableEnds) {
  const Workload& w = GetParam();
  const Output table = RunWorkload(w, start, Way{true, 1, false});
  const Output fast = RunWorkload(w, start, Way{false, 1, false});
  ASSERT_GE(table.frames.size(), w.frames - 1);
  EXPECT_EQ(fast.frames, table.frames);
  EXPECT_EQ(fast.states, table.states);
  EXPECT_EQ(fast.ram, table.ram);
  EXPECT_EQ(fast.cycles, table.cycles);
  EXPECT_EQ(fast.regs.a, table.regs.a);
  EXPECT_EQ(fast.regs.x, table.regs.x);
  EXPECT_EQ(fast.regs.y, table.regs.y);
  EXPECT_EQ(fast.regs.p, table.regs.p);
  EXPECT_EQ(fast.regs.s, table.regs.s);
  EXPECT_EQ(fast.regs.pc, table.regs.pc);
  // The workload did something worth comparing: the picture changed.
  EXPECT_GT(std::set<uint64_t>(fast.frames.begin(), fast.frames.end()).size(), 3u);
}

TEST_P(FastPathTest, FramesNotPresentedAreNotDrawnAndThePresentedOnesAreTheSame) {
  const Workload& w = GetParam();
  const Output everyFrame = RunWorkload(w, start, Way{false, 3, true});
  const Output presentedOnly = RunWorkload(w, start, Way{false, 3, false});
  EXPECT_FALSE(everyFrame.undrawnFrameSeen);
  EXPECT_TRUE(presentedOnly.undrawnFrameSeen);
  ASSERT_GE(presentedOnly.frames.size(), w.frames / 3 - 1);
  EXPECT_EQ(presentedOnly.frames, everyFrame.frames);
  ASSERT_EQ(presentedOnly.states.size(), everyFrame.states.size());
  for (size_t i = 0; i < everyFrame.states.size(); ++i) {
    ASSERT_EQ(presentedOnly.states[i], everyFrame.states[i]) << "the machines part at slice " << i;
  }
  EXPECT_EQ(presentedOnly.ram, everyFrame.ram);
  EXPECT_EQ(presentedOnly.cycles, everyFrame.cycles);
  if (w.didIt) {
    EXPECT_TRUE(w.didIt(everyFrame)) << "the workload did not do what it is named for";
  }
}

// Slices of a machine presenting one frame in three from `start`: the state
// at the end of each; with `saved`, the snapshot at the first slice end from
// `saveAt` on at which the frame in progress is not drawn, and its index.
std::vector<uint64_t> RunSlices(const std::vector<uint8_t>& start, int slices, int& saveAt,
                                std::vector<uint8_t>* saved) {
  RestoredLoop restored{start};
  Output& out = restored.out;
  bbcEmulationLoop& loop = restored.loop;
  loop.frameSkip = 3;
  loop.stopped = false;
  for (int i = 0; i < slices; ++i) {
    if (saved && saved->empty() && i >= saveAt && !bbcVideo::drawing) {
      bbcSnapshot::Save(*saved, &loop);
      saveAt = i;
    }
    loop.RunSlice();
    loop.ScheduleNextSlice();
    out.states.push_back(StateHash(loop));
  }
  return out.states;
}

// Snapshots are taken between slices, where the renderer may be a line short
// of the cycle count and the CPU due to stop only at the next vertical sync:
// restored, the machine goes on exactly as the one it was taken from.
// (The typist's progress is not in a snapshot: the untyped workloads only.)
class UndrawnSnapshotTest : public FastPathTest {};

TEST_P(UndrawnSnapshotTest, ASnapshotTakenWhileAFrameIsUndrawnGoesOnAsItsMachineDid) {
  const Workload& w = GetParam();
  const int slices = int(w.frames / 2);
  int saveAt = slices / 2;
  std::vector<uint8_t> middle;
  const std::vector<uint64_t> original = RunSlices(start, slices, saveAt, &middle);
  ASSERT_FALSE(middle.empty()) << "no slice ended in an undrawn frame";
  int none = -1;
  const std::vector<uint64_t> restored = RunSlices(middle, slices - saveAt, none, nullptr);
  ASSERT_EQ(restored.size(), size_t(slices - saveAt));
  for (size_t i = 0; i < restored.size(); ++i) {
    ASSERT_EQ(restored[i], original[saveAt + i]) << "the restored machine parts at slice " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Workloads, FastPathTest, ::testing::ValuesIn(kWorkloads),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<Workload> UntypedWorkloads() {
  std::vector<Workload> untyped;
  for (const Workload& w : kWorkloads)
    if (w.typed.empty()) untyped.push_back(w);
  return untyped;
}

INSTANTIATE_TEST_SUITE_P(Workloads, UndrawnSnapshotTest, ::testing::ValuesIn(UntypedWorkloads()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
