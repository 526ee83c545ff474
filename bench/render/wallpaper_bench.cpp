/*
 * Times the renderer's wallpaper work: stretching a wallpaper over a level-5 board, decoding a
 * 24-bit bitmap file, and, when a wallpaper library is built in, a game start's load from it. An
 * empty board model leaves nothing to draw but the wallpaper. A generated gradient gives a picture
 * whose colour changes along both axes. The stretch benchmark makes buffers, sets the wallpaper
 * and sizes the window once, so only ApWallSet is timed.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "plimo/platform/dib.h"
#include "plimo/platform/file_io.h"
#include "plimo/render/board_renderer.h"
#include "plimo/render/wallpaper_file.h"
#include "plimo/render/wallpaper_loader.h"

namespace plimo::render {
namespace {

class EmptyBoard : public BoardModel {
 public:
  // Every cell holds -1, which is no tile id, so no tile is drawn over the wallpaper.
  EmptyBoard() { data_.Board.fill(-1); }
  const engine::BoardData& Data() const override { return data_; }
  engine::GameState State() const override { return engine::GameState::Ready; }
  void LineClear() override {}

 private:
  engine::BoardData data_;
};

Surface Gradient(int32_t w, int32_t h) {
  Surface s(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // Red grows with x and green with y; for w = 1152, x = 576 gives red 576 * 255 / 1152 = 127.
    for (int32_t x = 0; x < w; ++x) s.Set(x, y, 0xFF000000u | static_cast<uint32_t>((x * 255 / w) << 16 | (y * 255 / h) << 8));
  }
  return s;
}

// ApWallSet with WallStretch 1 at level 5 (a 1152 x 640 board), for a picture of the given size,
// with or without a mask.
void BM_WallSetStretchLevel5(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0));
  const auto h = static_cast<int32_t>(state.range(1));
  const bool masked = state.range(2) != 0;
  EmptyBoard model;
  BoardRenderer renderer(model, {Surface(2304, 80), Surface(1728, 64)}, RenderSettings{}, 20);
  renderer.ApInitGraphic();
  renderer.SetWallpaper({masked ? WallKind::LibraryMasked : WallKind::File, Gradient(w, h),
                         Surface(w, h, 0xFFFFFFFFu), w, h});
  renderer.ApWndSize(0, 1300, 800, true);
  // The 1300 x 800 area is expected to give level 5; any other level marks the run as an error.
  if (renderer.SizeLevel() != 5) state.SkipWithError("not at level 5");
  for (auto _ : state) {
    renderer.ApWallSet();
    benchmark::ClobberMemory();
  }
}
// A picture the board's size, with and without mask, a smaller one to enlarge and a larger masked
// one to reduce.
BENCHMARK(BM_WallSetStretchLevel5)
    ->Args({1152, 640, 0})
    ->Args({1152, 640, 1})
    ->Args({800, 600, 0})
    ->Args({1600, 900, 1})
    ->Unit(benchmark::kMillisecond);

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  // The process id keeps concurrent runs from sharing a file.
  const std::string path = "/tmp/plimo_bench_" + std::to_string(::getpid()) + "_" + name;
  platform::ReplaceFileAtomically(path, bytes);
  return path;
}

// LoadDibFile of a 1152 x 640 file with 24 bits per pixel: read, check and decode.
void BM_LoadDibFile1152x640x24(benchmark::State& state) {
  // The file is written once, before the timed loop, and unlinked after it, so only the load is
  // timed.
  const std::string path = WriteTemp("wall.bmp", platform::EncodeBmpFile24(Gradient(1152, 640)));
  for (auto _ : state) {
    Surface picture;
    platform::DibInfoHeader header;
    if (LoadDibFile(path, &picture, &header) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(picture.Data());
  }
  ::unlink(path.c_str());
}
BENCHMARK(BM_LoadDibFile1152x640x24)->Unit(benchmark::kMillisecond);

#ifdef PLIMO_WALLPAPER_LIBRARY
// A game start's wallpaper load from the library the build ships: open, draw, decode.
void BM_WallLoadShippedLibrary(benchmark::State& state) {
  engine::Random random(1);
  WallpaperLoader loader(random);
  Wallpaper wall;
  for (auto _ : state) {
    // The loader, its random source and the Wallpaper are reused each iteration.
    loader.ApWallLoad(kWallModeAlways, PLIMO_WALLPAPER_LIBRARY, wall);
    if (wall.kind == WallKind::None) state.SkipWithError("library not loaded");
  }
}
BENCHMARK(BM_WallLoadShippedLibrary)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace plimo::render
