// Start-up cost of the resources: checking and loading the program's own container, and lookups.
#include <benchmark/benchmark.h>

#include "plimo/platform/resource_module.h"
#include "plimo/resources/program_module.h"

namespace {

void BM_LoadProgramImage(benchmark::State& state) {
  const auto image = plimo::resources::ProgramImage();
  for (auto _ : state) {
    plimo::platform::ResourceModule module;
    benchmark::DoNotOptimize(module.LoadImage(image));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_LoadProgramImage);

void BM_LoadString(benchmark::State& state) {
  const auto& module = plimo::resources::ProgramModule();
  for (auto _ : state) benchmark::DoNotOptimize(module.LoadString(2001));
}
BENCHMARK(BM_LoadString);

void BM_LoadMainMenu(benchmark::State& state) {
  const auto& module = plimo::resources::ProgramModule();
  for (auto _ : state) benchmark::DoNotOptimize(module.LoadMenu(105));
}
BENCHMARK(BM_LoadMainMenu);

void BM_LoadTileStrip(benchmark::State& state) {
  const auto& module = plimo::resources::ProgramModule();
  for (auto _ : state) benchmark::DoNotOptimize(module.LoadBitmap(107));
}
BENCHMARK(BM_LoadTileStrip);

// The largest finer strip (Type I drawn 4 times finer), read from its own container as the
// board does the first time it needs it.
void BM_LoadFineStrip(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plimo::resources::LoadFineStrip(4, false));
}
BENCHMARK(BM_LoadFineStrip)->Unit(benchmark::kMillisecond);

}  // namespace
