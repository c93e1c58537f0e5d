// Benchmark: the cost of one 20 ms block of 16-bit stereo sound at 48000 Hz
// with all four channels sounding and a few register writes queued in it,
// the work the sound feed does every 40000 emulated cycles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "machine/bbcSound.h"
#include "machine/bbcState.h"

namespace {

void SetUpFourChannels() {
  bbcCycles = 0;
  bbcSound::Reset();
  bbcSound::SetSampleRate(48000);
  const int periods[3] = {254, 190, 127};
  for (int c = 0; c < 3; ++c) {
    bbcSound::SetRegister(uint8_t(0x80 | c << 5 | (periods[c] & 0x0F)));
    bbcSound::SetRegister(uint8_t(periods[c] >> 4));
    bbcSound::SetRegister(uint8_t(0x90 | c << 5 | (c + 2)));
  }
  bbcSound::SetRegister(0xE4);  // white noise, rate 0
  bbcSound::SetRegister(0xF3);
}

void RenderStereo16Block(benchmark::State& state) {
  SetUpFourChannels();
  const uint32_t frames = 48000 / 50;
  std::vector<uint8_t> buffer(frames * 4);
  uint8_t volume = 0;
  for (auto _ : state) {
    // Twenty volume writes spread over the block, as a tune's envelope makes.
    for (int i = 0; i < 20; ++i) {
      bbcCycles += 2000;
      bbcSound::Write(uint8_t(0x90 | (volume++ & 0x0F)));
    }
    bbcSound::RenderStereo16(buffer.data(), frames);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  // The time per iteration against 20 ms is the share of real time spent
  // making sound; items are sample frames.
  state.SetItemsProcessed(int64_t(state.iterations()) * frames);
}
BENCHMARK(RenderStereo16Block);

}  // namespace

BENCHMARK_MAIN();
