// Start-up read of a full store, and one option write (lock, re-read, atomic replace).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "plimo/settings/file_reg_backend.h"
#include "plimo/settings/settings.h"

namespace {

using namespace plimo::settings;

// Pause does nothing here, so the timings count no time spent in it.
struct NoPauseBackend : FileRegBackend {
  using FileRegBackend::FileRegBackend;
  void Pause(uint32_t) override {}
};

// Builds a store with options, a saved position, a pending score and a user name, and returns its
// path. The file name carries the process id, so each benchmark process has its own file.
std::string FullStore() {
  const auto path = std::filesystem::temp_directory_path() / ("plimo_bench_" + std::to_string(::getpid()) + ".reg");
  // Removed first so that nothing left by an earlier run with the same process id adds to the
  // store.
  std::filesystem::remove(path);
  NoPauseBackend backend(path.string());
  plimo::diag::TraceLog log("/dev/null");
  Settings s = DefaultSettings("/opt/plimo", "/var/lib/plimo", FrameMetrics{});
  s.UserName = "someone";
  ApRegOptWrite(s, backend, log);
  s.SavePositon = 1;
  ApRegPosWrite(s, backend, log);
  WritePendingScore(s, backend);
  WriteUserName(s, backend);
  return path.string();
}

void BM_ApRegDataGetFullStore(benchmark::State& state) {
  // The store is built once, outside the timed loop, so only the reads are measured.
  const std::string path = FullStore();
  NoPauseBackend backend(path);
  plimo::diag::TraceLog log("/dev/null");
  for (auto _ : state) {
    // Fresh default settings on each pass, so each read starts from the same state.
    Settings s = DefaultSettings("/opt/plimo", "/var/lib/plimo", FrameMetrics{});
    benchmark::DoNotOptimize(ApRegDataGet(s, backend, log, [] { return std::string("x"); }));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_ApRegDataGetFullStore)->Unit(benchmark::kMicrosecond);

void BM_ApRegOptWrite(benchmark::State& state) {
  const std::string path = FullStore();
  NoPauseBackend backend(path);
  plimo::diag::TraceLog log("/dev/null");
  Settings s = DefaultSettings("/opt/plimo", "/var/lib/plimo", FrameMetrics{});
  // VersionReg is set once before the loop, so every pass writes the same options.
  s.VersionReg = 2;
  for (auto _ : state) benchmark::DoNotOptimize(ApRegOptWrite(s, backend, log));
  std::filesystem::remove(path);
  // ApRegOptWrite leaves a lock file beside the store, so both files are removed.
  std::filesystem::remove(path + ".lock");
}
BENCHMARK(BM_ApRegOptWrite)->Unit(benchmark::kMillisecond);

}  // namespace
