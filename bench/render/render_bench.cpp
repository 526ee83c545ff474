#include <benchmark/benchmark.h>

#include "plimo/render/board_renderer.h"

namespace plimo::render {
namespace {

class SortedBoard : public BoardModel {
 public:
  SortedBoard() {
    for (int row = 0; row < engine::kRows; ++row) {
      for (int col = 0; col < engine::kCols; ++col) {
        data_.Board[static_cast<size_t>(engine::CellIndex(col, row))] = engine::SortedPaiId(col, row);
      }
    }
    for (int id = 0; id < engine::kTiles; ++id) data_.FaceOf[static_cast<size_t>(id)] = engine::KindOf[static_cast<size_t>(id)];
    data_.Sel1 = {3, 3};
    data_.Sel2 = {4, 4};
  }
  const engine::BoardData& Data() const override { return data_; }
  engine::GameState State() const override { return engine::GameState::Hinted; }
  void LineClear() override {}

 private:
  engine::BoardData data_;
};

TileStrips GreyStrips() { return {Surface(2304, 80, 0xFFC0C0C0u), Surface(1728, 64, 0xFFA0A0A0u)}; }

// Strips at every scale, as the program has them.
TileStrips GreyStripsAllScales() {
  return {{}, {}, [](int32_t tileSet, int32_t scale) {
            const PictureSize pic = PictureSizeOf(tileSet);
            return Surface(pic.w * scale * kStripPictures, pic.h * scale * 2, 0xFFC0C0C0u);
          }};
}

// Buffers made and a forced layout for a client area of cx x cy on a screen of the given ratio.
void LayOut(BoardRenderer& renderer, int32_t cx, int32_t cy, double ratio = 1.0) {
  renderer.ApInitGraphic();
  if (ratio != 1.0) renderer.SetDevicePixelRatio(ratio);
  renderer.ApWndSize(0, cx, cy, true);
}

// Every cell redrawn, as after a rebuild.
void RedrawEveryCell(benchmark::State& state, BoardRenderer& renderer) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.ApInitServe());
    benchmark::ClobberMemory();
  }
}

// The whole client area composed: margin, board, edge and a two-turn line.
void ComposeWholeClient(benchmark::State& state, BoardRenderer& renderer) {
  const LineRects line = renderer.ApLineDraw(0, 1, 0, 6, 5);
  Surface out;
  for (auto _ : state) {
    renderer.ComposeClient(out, &line);
    benchmark::DoNotOptimize(out.Data());
  }
}

// The largest level on a screen of ratio 2 (128 x 160 device pixels a cell): every cell redrawn,
// as after a rebuild. BM_InitServeLevel5 below is the same at ratio 1.
void BM_InitServeLevel5Ratio2(benchmark::State& state) {
  SortedBoard model;
  BoardRenderer renderer(model, GreyStripsAllScales(), RenderSettings{}, 20);
  LayOut(renderer, 1300, 800, 2.0);
  RedrawEveryCell(state, renderer);
}
BENCHMARK(BM_InitServeLevel5Ratio2)->Unit(benchmark::kMillisecond);

// A whole window paint at the largest level and ratio 2: margin, board, edge and line composed.
void BM_ComposeClientLevel5Ratio2(benchmark::State& state) {
  SortedBoard model;
  BoardRenderer renderer(model, GreyStripsAllScales(), RenderSettings{}, 20);
  LayOut(renderer, 1300, 800, 2.0);
  ComposeWholeClient(state, renderer);
}
BENCHMARK(BM_ComposeClientLevel5Ratio2)->Unit(benchmark::kMillisecond);

// Ratio 1.5 at level 2: each picture scaled smoothly once, then copied.
void BM_InitServeLevel2Ratio1_5(benchmark::State& state) {
  SortedBoard model;
  BoardRenderer renderer(model, GreyStripsAllScales(), RenderSettings{}, 20);
  LayOut(renderer, 700, 450, 1.5);
  RedrawEveryCell(state, renderer);
}
BENCHMARK(BM_InitServeLevel2Ratio1_5)->Unit(benchmark::kMillisecond);

// Level 5: 64 x 80 cells, Type I pictures doubled.
void BM_InitServeLevel5(benchmark::State& state) {
  SortedBoard model;
  BoardRenderer renderer(model, GreyStrips(), RenderSettings{}, 20);
  LayOut(renderer, 1300, 800);
  RedrawEveryCell(state, renderer);
}
BENCHMARK(BM_InitServeLevel5)->Unit(benchmark::kMillisecond);

void BM_ShowPaiLevel5(benchmark::State& state) {
  SortedBoard model;
  BoardRenderer renderer(model, GreyStrips(), RenderSettings{}, 20);
  LayOut(renderer, 1300, 800);
  int cell = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.ApShowPai(cell % engine::kCols, (cell / engine::kCols) % engine::kRows, cell & 1));
    benchmark::ClobberMemory();
    ++cell;
  }
}
BENCHMARK(BM_ShowPaiLevel5)->Unit(benchmark::kMicrosecond);

void BM_ShowPaiLevel0TypeI(benchmark::State& state) {
  SortedBoard model;
  RenderSettings settings;
  settings.PaiType = 0;  // 32 x 40 pictures shrunk to 18 x 24
  BoardRenderer renderer(model, GreyStrips(), settings, 20);
  LayOut(renderer, 360, 260);
  int cell = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.ApShowPai(cell % engine::kCols, (cell / engine::kCols) % engine::kRows, 0));
    ++cell;
  }
}
BENCHMARK(BM_ShowPaiLevel0TypeI)->Unit(benchmark::kMicrosecond);

void BM_ComposeClientLevel5(benchmark::State& state) {
  SortedBoard model;
  BoardRenderer renderer(model, GreyStrips(), RenderSettings{}, 20);
  LayOut(renderer, 1300, 800);
  ComposeWholeClient(state, renderer);
}
BENCHMARK(BM_ComposeClientLevel5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plimo::render
