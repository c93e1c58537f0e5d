// Benchmark: the host display's per-frame work without the window: one
// 640 x 272 frame converted through the pixel tables (32-bit and 16-bit, single
// and double scanlines) and composed into the full-screen picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/hostFullScreen.h"
#include "host/hostPixelTables.h"

namespace {

constexpr int kWidth = 640, kHeight = 272;

std::vector<uint8_t> TestFrame() {
  std::vector<uint8_t> f(kWidth * kHeight);
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>((i * 7 + i / kWidth) & 7);
  return f;
}

void Convert(benchmark::State& state, HostPixelFormat format, int scanlines) {
  HostColours colours;
  HostGfx_SetPureColours(colours);
  HostPixelTables tables;
  HostGfx_ComputePixelTables(colours, format, &tables);
  const auto frame = TestFrame();
  const int pitch = kWidth * HostGfx_BytesPerPixel(format.depth);
  std::vector<uint8_t> surface(static_cast<size_t>(pitch) * kHeight * 2);
  for (auto _ : state) {
    HostGfx_ConvertFrame(tables, format.depth, frame.data(), kWidth, kHeight, kWidth, scanlines, surface.data(), pitch);
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Convert32Single(benchmark::State& s) { Convert(s, {32, 0xFF0000, 0xFF00, 0xFF}, 0); }
void BM_Convert32Double(benchmark::State& s) { Convert(s, {32, 0xFF0000, 0xFF00, 0xFF}, 2); }
void BM_Convert16Double(benchmark::State& s) { Convert(s, {16, 0xF800, 0x07E0, 0x1F}, 2); }

void BM_ComposeFullScreenDouble(benchmark::State& state) {
  const auto frame = TestFrame();
  std::vector<uint8_t> screen(kFullScreenWidth * kFullScreenHeight);
  bool field = false;
  for (auto _ : state) {
    field = !field;
    HostGfx_ComposeFullScreen(screen.data(), frame.data(), kWidth, kHeight, kWidth, 2, field);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_Convert32Single);
BENCHMARK(BM_Convert32Double);
BENCHMARK(BM_Convert16Double);
BENCHMARK(BM_ComposeFullScreenDouble);

}  // namespace

BENCHMARK_MAIN();
