// CPU benchmark: runs the workload of tests/asm/cpu_bench.s on each model
// over a flat 64 KB RAM and reports the emulated clock: the counter
// "cycles" is machine cycles per second of host time, so 650M/s means
// 650 MHz, 325 times the real machine's 2 MHz.
//
//   build/tools/vorn-cpu-bench [--benchmark_min_time=2]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu6502/bbcCpu.h"
#include "machine/bbcIo.h"
#include "machine/bbcMachine.h"
#include "machine/bbcMemory.h"
#include "machine/bbcState.h"

namespace {

uint8_t ram[65536];

bool LoadWorkload() {
  const std::string path = std::string(VORN_ASM_DIR) + "/cpu_bench.bin";
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return false;
  if (bytes.empty() || bytes.size() > 0x8000) return false;
  std::fill(std::begin(ram), std::end(ram), 0);
  std::copy(bytes.begin(), bytes.end(), ram + 0x1000);
  return true;
}

void SetUpMachine(bbcCpu& cpu) {
  bbcMachine::Create();
  bbcIo::RebuildHandlers();
  bbcMapFlatMemory(ram);
  cpu.Init();
  cpu.ResetRegisters();
  bbcRegs.pc = 0x1000;
  bbcIrq = 0;
}

void RunWorkload(benchmark::State& state, bbcCpu& cpu) {
  if (!LoadWorkload()) {
    state.SkipWithError("cpu_bench.bin not found; build the vorn_asm target");
    return;
  }
  SetUpMachine(cpu);
  constexpr int32_t slice = 1'000'000;  // about one run slice of the machine's loop, rounded
  int64_t cycles = 0;
  for (auto _ : state) {
    const int32_t start = bbcCycles;
    bbcRunTarget = bbcCycles + slice;
    cpu.Run();
    cycles += bbcCycles - start;
  }
  state.counters["cycles"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
}

void ModelB(benchmark::State& state) { RunWorkload(state, bbcCpuB::instance); }
void ModelBPlus(benchmark::State& state) { RunWorkload(state, bbcCpuBPlus::instance); }

BENCHMARK(ModelB)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelBPlus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
