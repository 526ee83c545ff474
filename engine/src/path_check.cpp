/*
 * Decides whether two tiles join by a path of up to three straight segments over empty cells, and
 * returns the path's shape. ApPathCheck tries a straight line, then one corner, then a middle
 * column or row. The helpers measure empty runs and scan the cells between two points. Middle-line
 * shapes carry the middle index plus one from bit 16 up.
 */
#include "plimo/engine/path.h"

namespace plimo::engine {
namespace {

// A cell is empty when its stored id is negative.
bool Empty(const CellArray& board, int col, int row) { return board[CellIndex(col, row)] < 0; }

// Cells strictly between rowA and rowB in one column are all empty.
bool ColumnClear(const CellArray& board, int col, int rowA, int rowB) {
  // Only the cells strictly between the two rows are scanned, so equal or adjacent rows give true.
  // For example, rows 5 and 2 check rows 3 and 4.
  const int lo = rowA < rowB ? rowA : rowB;
  const int hi = rowA < rowB ? rowB : rowA;
  for (int row = lo + 1; row < hi; ++row) {
    if (!Empty(board, col, row)) return false;
  }
  return true;
}

bool RowClear(const CellArray& board, int row, int colA, int colB) {
  const int lo = colA < colB ? colA : colB;
  const int hi = colA < colB ? colB : colA;
  for (int col = lo + 1; col < hi; ++col) {
    if (!Empty(board, col, row)) return false;
  }
  return true;
}

// The free runs on the four sides of a tile, as the last free index reached (or the tile's own).
struct Runs {
  int left, right, up, down;
};

Runs MeasureRuns(const CellArray& board, int col, int row) {
  // Each run starts at the tile itself, so a tile boxed in by neighbours reports its own column
  // and row on every side.
  Runs r{col, col, row, row};
  while (r.left > 0 && Empty(board, r.left - 1, row)) --r.left;
  while (r.right < kCols - 1 && Empty(board, r.right + 1, row)) ++r.right;
  while (r.up > 0 && Empty(board, col, r.up - 1)) --r.up;
  while (r.down < kRows - 1 && Empty(board, col, r.down + 1)) ++r.down;
  return r;
}

// Visits lo..hi starting at mid, then mid+1, mid-1, mid+2, ... and returns the first index
// accepted by clear(), or -2 when none is.
template <typename Clear>
int FirstNearMiddle(int mid, int lo, int hi, Clear clear) {
  // With mid 4, lo 2 and hi 5, the loop visits 4, 5, 3, 2. It stops once the upward probe is above
  // hi and the downward probe is below lo.
  for (int step = 0;; ++step) {
    const int up = mid + step;
    const int down = mid - step;
    const bool upIn = up >= lo && up <= hi;
    const bool downIn = step != 0 && down >= lo && down <= hi;
    if (!upIn && !downIn && up > hi && down < lo) return -2;
    if (upIn && clear(up)) return up;
    if (downIn && clear(down)) return down;
  }
}

constexpr uint32_t WithMiddle(int index, uint32_t shape) {
  // An index of -1 is stored as 0, so a route just outside the board never needs a negative field.
  return (static_cast<uint32_t>(index + 1) << 16) | shape;
}

}  // namespace

uint32_t ApPathCheck(const CellArray& board, int col1, int row1, int col2, int row2) {
  if (col1 == col2 && ColumnClear(board, col1, row1, row2)) return kPathVertical;
  if (row1 == row2 && RowClear(board, row1, col1, col2)) return kPathHorizontal;

  const Runs t1 = MeasureRuns(board, col1, row1);
  const Runs t2 = MeasureRuns(board, col2, row2);

  // The corner cell (col1,row2) must lie in tile2's row run and in tile1's column run.
  if (t2.left <= col1 && col1 <= t2.right && t1.up <= row2 && row2 <= t1.down) return kPathCornerCol1;
  if (t1.left <= col2 && col2 <= t1.right && t2.up <= row1 && row1 <= t2.down) return kPathCornerCol2;

  if (row1 != row2) {
    const int lmax = t1.left > t2.left ? t1.left : t2.left;
    const int rmin = t1.right < t2.right ? t1.right : t2.right;
    if (lmax <= rmin) {
      // Only columns where both tiles' row runs overlap are tried, nearest the midpoint first. If
      // none is clear but the overlap reaches a board edge, the path goes round outside the board.
      const int x = FirstNearMiddle((col1 + col2) / 2, lmax, rmin,
                                    [&](int c) { return ColumnClear(board, c, row1, row2); });
      if (x >= 0) return WithMiddle(x, kPathViaColumn);
      if (lmax == 0) return WithMiddle(-1, kPathViaColumn);
      if (rmin == kCols - 1) return WithMiddle(kCols, kPathViaColumn);
    }
  }

  if (col1 != col2) {
    const int umax = t1.up > t2.up ? t1.up : t2.up;
    const int dmin = t1.down < t2.down ? t1.down : t2.down;
    if (umax <= dmin) {
      const int y = FirstNearMiddle((row1 + row2) / 2, umax, dmin,
                                    [&](int r) { return RowClear(board, r, col1, col2); });
      if (y >= 0) return WithMiddle(y, kPathViaRow);
      if (umax == 0) return WithMiddle(-1, kPathViaRow);
      if (dmin == kRows - 1) return WithMiddle(kRows, kPathViaRow);
    }
  }
  return kPathNone;
}

}  // namespace plimo::engine
