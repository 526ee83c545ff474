// Path test, move search and deal on realistic boards.
#include <benchmark/benchmark.h>

#include <vector>

#include "plimo/engine/game.h"
#include "plimo/engine/path.h"

namespace plimo::engine {
namespace {

struct Query {
  const CellArray* board;
  Cell a, b;
};

// Plays the move search's pair until `remain` tiles are left or the game is stuck.
void PlayDown(BoardData& d, int remain) {
  while (d.Remain > remain && ApCheckNomore(d) != 0) {
    const CopyPair p = PairOrder[d.HintPair];
    const Cell a = d.PosOf[d.HintKind * 4 + p.first];
    const Cell b = d.PosOf[d.HintKind * 4 + p.second];
    d.Board[CellIndex(a.col, a.row)] = kEmpty;
    d.Board[CellIndex(b.col, b.row)] = kEmpty;
    d.Remain -= 2;
  }
}

// Boards with 60..100 tiles left, and every same-kind pair of tiles still on them.
struct MidGame {
  std::vector<CellArray> boards;
  std::vector<Query> queries;
  MidGame() {
    Random random(2024);
    BoardData d = BoardData::Sorted();
    for (int game = 0; game < 32; ++game) {
      Deal(d, random, false);
      PlayDown(d, 60 + 2 * (game % 21));
      boards.push_back(d.Board);
    }
    Deal(d, random, false);  // keep d's deal independent of the boards collected
    for (const CellArray& board : boards) {
      for (int i = 0; i < kCells; ++i) {
        for (int j = i + 1; j < kCells; ++j) {
          if (board[i] >= 0 && board[j] >= 0 && KindOf[board[i]] == KindOf[board[j]]) {
            queries.push_back({&board, {i % kCols, i / kCols}, {j % kCols, j / kCols}});
          }
        }
      }
    }
  }
};

void BM_PathCheckMidGame(benchmark::State& state) {
  static const MidGame mid;
  size_t k = 0;
  for (auto _ : state) {
    const Query& q = mid.queries[k];
    benchmark::DoNotOptimize(ApPathCheck(*q.board, q.a.col, q.a.row, q.b.col, q.b.row));
    if (++k == mid.queries.size()) k = 0;
  }
}
BENCHMARK(BM_PathCheckMidGame);

void BM_CheckNomoreFreshDeal(benchmark::State& state) {
  Random random(7);
  BoardData d = BoardData::Sorted();
  Deal(d, random, false);
  for (auto _ : state) {
    d.HintKind = 0;
    d.HintPair = 0;
    benchmark::DoNotOptimize(ApCheckNomore(d));
  }
}
BENCHMARK(BM_CheckNomoreFreshDeal);

// A full board whose first shuffle left no pair, and a game played into a dead end.
void BM_CheckNomoreNoPairFullBoard(benchmark::State& state) {
  Random random(1375315);
  BoardData d = BoardData::Sorted();
  ShufflePass(d.Board, random);
  d.DealBoard = d.Board;
  d.RebuildPosOf();
  for (auto _ : state) benchmark::DoNotOptimize(ApCheckNomore(d));
}
BENCHMARK(BM_CheckNomoreNoPairFullBoard);

void BM_CheckNomoreStuckGame(benchmark::State& state) {
  Random random(99);
  BoardData d = BoardData::Sorted();
  do {
    Deal(d, random, false);
    PlayDown(d, 0);
  } while (d.Remain == 0);
  state.counters["tiles"] = d.Remain;
  for (auto _ : state) benchmark::DoNotOptimize(ApCheckNomore(d));
}
BENCHMARK(BM_CheckNomoreStuckGame);

void BM_Deal(benchmark::State& state) {
  Random random(3);
  BoardData d = BoardData::Sorted();
  for (auto _ : state) {
    Deal(d, random, state.range(0) != 0);
    benchmark::DoNotOptimize(d.DealBoard.data());
  }
}
BENCHMARK(BM_Deal)->Arg(0)->Arg(1);

}  // namespace
}  // namespace plimo::engine
