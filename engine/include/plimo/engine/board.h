// Board geometry, tile encoding and the constant tables of the game.
#pragma once

#include <array>
#include <cstdint>

namespace plimo::engine {

inline constexpr int kCols = 18;
inline constexpr int kRows = 8;
inline constexpr int kCells = kCols * kRows;  // 144
inline constexpr int kKinds = 36;
inline constexpr int kCopies = 4;
inline constexpr int kTiles = kKinds * kCopies;  // 144 PaiIds
inline constexpr int kFaces = 2 * kKinds;        // upright, then turned by 180 degrees
inline constexpr int kPairs = kTiles / 2;        // 72 history entries
inline constexpr int32_t kEmpty = -1;

struct Cell {
  int32_t col = 0;
  int32_t row = 0;
  friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

constexpr int CellIndex(int col, int row) { return col + row * kCols; }
constexpr bool OnBoard(int col, int row) { return col >= 0 && col < kCols && row >= 0 && row < kRows; }

// One entry of the removal history: the two cells of a removed pair.
struct HistoryEntry {
  int32_t col1 = 0;
  int32_t row1 = 0;
  int32_t col2 = 0;
  int32_t row2 = 0;
  friend constexpr bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

using CellArray = std::array<int32_t, kCells>;   // PaiId per cell, negative = empty
using FaceArray = std::array<int32_t, kTiles>;   // PaiFace per PaiId
using PosArray = std::array<Cell, kTiles>;       // cell per PaiId

namespace detail {
constexpr std::array<uint8_t, kTiles> MakeTable(int divisor, bool remainder) {
  std::array<uint8_t, kTiles> t{};
  for (int id = 0; id < kTiles; ++id) t[id] = static_cast<uint8_t>(remainder ? id % divisor : id / divisor);
  return t;
}
}  // namespace detail

inline constexpr std::array<uint8_t, kTiles> KindOf = detail::MakeTable(kCopies, false);
inline constexpr std::array<uint8_t, kTiles> CopyOf = detail::MakeTable(kCopies, true);

struct CopyPair {
  uint8_t first;
  uint8_t second;
};
// The order in which the move search tries the pairs of one kind.
inline constexpr std::array<CopyPair, 6> PairOrder = {{{0, 1}, {2, 3}, {1, 2}, {0, 3}, {0, 2}, {1, 3}}};

// The layout shown before the first deal and shuffled by it.
constexpr int32_t SortedPaiId(int col, int row) { return (row / 4) * 72 + col * 4 + row % 4; }

}  // namespace plimo::engine
