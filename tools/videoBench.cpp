// Benchmark: the cost of rendering one whole frame (312 scanlines, each
// synced as the emulation loop does) in a 16-colour mode, a two-colour mode
// at the slow clock and teletext, with a screen full of varied bytes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"
#include "machine/bbcVideo.h"

namespace {

struct BenchMode {
  uint8_t crtc[14];
  uint8_t ula;
  uint16_t wrap;
};

// The OS's register values for modes 2, 4 and 7.
constexpr BenchMode kMode2 = {{127, 80, 98, 0x28, 38, 0, 32, 34, 1, 7, 0x67, 8, 0x06, 0}, 0xF4, 0x5000};
constexpr BenchMode kMode4 = {{63, 40, 49, 0x24, 38, 0, 32, 34, 1, 7, 0x67, 8, 0x0B, 0}, 0x88, 0x2800};
constexpr BenchMode kMode7 = {{63, 40, 51, 0x24, 30, 2, 25, 27, 0x93, 18, 0x72, 0x13, 0x28, 0}, 0x4B, 0x5000};

void SetUp(const BenchMode& m) {
  bbcCycles = 0;
  bbcMachine::Create();
  bbcVideo::SetFrameBufferSize(640, 272);
  for (int r = 0; r < 14; ++r) {
    bbcVideo::WriteCrtc(0xFE00, uint8_t(r));
    bbcVideo::WriteCrtc(0xFE01, m.crtc[r]);
  }
  bbcVideo::WriteUlaControl(m.ula);
  for (int e = 0; e < 16; ++e) bbcVideo::WriteUlaPalette(uint8_t(e << 4 | ((e & 7) ^ 7)));
  bbcVideo::SetScreenWrapSize(m.wrap);
  // Text with colour and graphics codes in teletext, varied pixels elsewhere.
  for (uint32_t a = 0; a < 0x8000; ++a) bbcMainRam[a] = uint8_t(a * 7 + (a >> 7));
  for (uint32_t a = 0x7C00; a < 0x8000; a += 40) bbcMainRam[a] = uint8_t(0x91 + (a / 40) % 7);
}

void RenderFrame(benchmark::State& state, const BenchMode& m) {
  SetUp(m);
  for (auto _ : state) {
    do {
      bbcRunTarget = bbcCycles + 2000000;
      bbcVideo::Update(bbcCycles);
      bbcCycles = bbcRunTarget;
    } while (!bbcFrameComplete);
    bbcFrameComplete = false;
    benchmark::DoNotOptimize(bbcVideo::FrameBuffer()[1000]);
  }
  state.SetItemsProcessed(state.iterations());
}

void Mode2Frame(benchmark::State& state) { RenderFrame(state, kMode2); }
void Mode4Frame(benchmark::State& state) { RenderFrame(state, kMode4); }
void Mode7Frame(benchmark::State& state) { RenderFrame(state, kMode7); }

}  // namespace

BENCHMARK(Mode2Frame);
BENCHMARK(Mode4Frame);
BENCHMARK(Mode7Frame);
BENCHMARK_MAIN();
