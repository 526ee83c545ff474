#include "plimo/engine/occupancy.h"

#include <bit>

namespace plimo::engine {
namespace {

constexpr uint32_t kRowBits = (1u << kCols) - 1;
constexpr uint32_t kColBits = (1u << kRows) - 1;

// Bits strictly between a and b.
constexpr uint32_t Between(int a, int b) {
  const int lo = a < b ? a : b;
  const int hi = a < b ? b : a;
  return ((1u << hi) - 1) & ~((2u << lo) - 1);
}

// Free run towards lower indices: the lowest index reached (pos itself when its neighbour is taken).
int RunDown(uint32_t line, int pos) {
  const uint32_t below = line & ((1u << pos) - 1);
  return below == 0 ? 0 : std::bit_width(below);
}

// Free run towards higher indices, up to last.
int RunUp(uint32_t line, int pos, int last) {
  const uint32_t above = line & ~((2u << pos) - 1);
  return above == 0 ? last : std::countr_zero(above) - 1;
}

}  // namespace

Occupancy::Occupancy(const CellArray& board) {
  for (int cell = 0; cell < kCells; ++cell) {
    if (board[cell] >= 0) Set(cell);
  }
}

void Occupancy::Set(int cell) {
  const int col = cell % kCols;
  const int row = cell / kCols;
  rows_[row] |= 1u << col;
  cols_[col] |= 1u << row;
}

void Occupancy::Clear(int cell) {
  const int col = cell % kCols;
  const int row = cell / kCols;
  rows_[row] &= ~(1u << col) & kRowBits;
  cols_[col] &= ~(1u << row) & kColBits;
}

// The shapes of ApPathCheck, asked only whether any of them exists.
bool Occupancy::Joinable(int cell1, int cell2) const {
  const int col1 = cell1 % kCols, row1 = cell1 / kCols;
  const int col2 = cell2 % kCols, row2 = cell2 / kCols;
  if (col1 == col2 && (cols_[col1] & Between(row1, row2)) == 0) return true;
  if (row1 == row2 && (rows_[row1] & Between(col1, col2)) == 0) return true;

  const int left1 = RunDown(rows_[row1], col1), right1 = RunUp(rows_[row1], col1, kCols - 1);
  const int up1 = RunDown(cols_[col1], row1), down1 = RunUp(cols_[col1], row1, kRows - 1);
  const int left2 = RunDown(rows_[row2], col2), right2 = RunUp(rows_[row2], col2, kCols - 1);
  const int up2 = RunDown(cols_[col2], row2), down2 = RunUp(cols_[col2], row2, kRows - 1);

  if (left2 <= col1 && col1 <= right2 && up1 <= row2 && row2 <= down1) return true;
  if (left1 <= col2 && col2 <= right1 && up2 <= row1 && row1 <= down2) return true;

  if (row1 != row2) {
    const int lo = left1 > left2 ? left1 : left2;
    const int hi = right1 < right2 ? right1 : right2;
    if (lo <= hi) {
      if (lo == 0 || hi == kCols - 1) return true;  // round the outside column
      // A column is clear between the rows when no row in between has a tile in it.
      uint32_t taken = 0;
      for (int y = (row1 < row2 ? row1 : row2) + 1; y < (row1 < row2 ? row2 : row1); ++y) taken |= rows_[y];
      if ((~taken & ((2u << hi) - 1) & ~((1u << lo) - 1)) != 0) return true;
    }
  }
  if (col1 != col2) {
    const int lo = up1 > up2 ? up1 : up2;
    const int hi = down1 < down2 ? down1 : down2;
    if (lo <= hi) {
      if (lo == 0 || hi == kRows - 1) return true;  // round the outside row
      const uint32_t between = Between(col1, col2);
      for (int y = lo; y <= hi; ++y) {
        if ((rows_[y] & between) == 0) return true;
      }
    }
  }
  return false;
}

}  // namespace plimo::engine
