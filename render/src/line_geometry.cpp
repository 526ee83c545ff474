/*
 * Turns a pair's path code into the pixel rectangles of its joining line. ComputeLineRects reads
 * the shape and middle index from the code and passes each straight segment to Bars. Bars turns
 * cell indices into client pixels using the level's metrics and the board origin, skips empty
 * bars, and grows the union bounds as it goes.
 */
#include "plimo/render/line_geometry.h"

#include <utility>

#include "plimo/engine/path.h"

namespace plimo::render {
namespace {

using platform::Rect;

// One end of a segment: a tile stops the bar at the tile's edge, a turn runs it across the band.
struct End {
  int32_t index;  // column of a horizontal segment, row of a vertical one
  bool tile;
};

class Bars {
 public:
  Bars(const MetricsRow& m, int32_t boardX, int32_t boardY) : m_(m), x0_(boardX), y0_(boardY) {}

  void Vertical(int32_t col, End a, End b) {
    // Sorting the ends keeps the smaller index first whichever tile was picked first; the tile
    // flag moves with its index.
    if (a.index > b.index) std::swap(a, b);
    // A tile end starts past the tile's far edge, while a turn end starts inside the line band. At
    // level 2 (CellH 40, LineOY 12, LineT 15) with boardY 0, a tile at row 2 gives top 120. A turn
    // at row 5 gives bottom 200 + 12 + 15 = 227.
    const int32_t top = a.tile ? Y(a.index + 1) : Y(a.index) + m_.LineOY;
    const int32_t bottom = b.tile ? Y(b.index) : Y(b.index) + m_.LineOY + m_.LineT;
    const int32_t left = X(col) + m_.LineOX;
    Add({left, top, left + m_.LineT, bottom});
  }

  void Horizontal(int32_t row, End a, End b) {
    if (a.index > b.index) std::swap(a, b);
    const int32_t left = a.tile ? X(a.index + 1) : X(a.index) + m_.LineOX;
    const int32_t right = b.tile ? X(b.index) : X(b.index) + m_.LineOX + m_.LineT;
    const int32_t top = Y(row) + m_.LineOY;
    Add({left, top, right, top + m_.LineT});
  }

  LineRects Result() const { return out_; }
  void MarkTwoTurns() { out_.twoTurns = true; }

 private:
  int32_t X(int32_t col) const { return x0_ + col * m_.CellW; }
  int32_t Y(int32_t row) const { return y0_ + row * m_.CellH; }
  void Add(const Rect& r) {
    if (r.Empty()) return;  // neighbouring tiles: nothing between them
    // Each shape adds at most three bars, so count never passes the array's size.
    out_.bars[static_cast<size_t>(out_.count++)] = r;
    out_.bounds = platform::Union(out_.bounds, r);
  }

  const MetricsRow& m_;
  int32_t x0_;
  int32_t y0_;
  LineRects out_;
};

}  // namespace

LineRects ComputeLineRects(const MetricsRow& metrics, int32_t boardX, int32_t boardY, int32_t col1,
                           int32_t row1, int32_t col2, int32_t row2, uint32_t pathCode) {
  Bars bars(metrics, boardX, boardY);
  const int32_t mid = engine::PathMiddleOf(pathCode);
  switch (engine::PathShapeOf(pathCode)) {
    case engine::kPathVertical:
      bars.Vertical(col1, {row1, true}, {row2, true});
      break;
    case engine::kPathHorizontal:
      bars.Horizontal(row1, {col1, true}, {col2, true});
      break;
    case engine::kPathCornerCol1:
      bars.Vertical(col1, {row1, true}, {row2, false});
      bars.Horizontal(row2, {col1, false}, {col2, true});
      break;
    case engine::kPathCornerCol2:
      bars.Horizontal(row1, {col1, true}, {col2, false});
      bars.Vertical(col2, {row1, false}, {row2, true});
      break;
    case engine::kPathViaColumn:
      // Set first so that BoardRenderer::ApLineDraw keeps these bounds as the erase area. The
      // middle column or row may be in the outer ring rather than on a tile.
      bars.MarkTwoTurns();
      bars.Horizontal(row1, {col1, true}, {mid, false});
      bars.Vertical(mid, {row1, false}, {row2, false});
      bars.Horizontal(row2, {mid, false}, {col2, true});
      break;
    case engine::kPathViaRow:
      bars.MarkTwoTurns();
      bars.Vertical(col1, {row1, true}, {mid, false});
      bars.Horizontal(mid, {col1, false}, {col2, false});
      bars.Vertical(col2, {mid, false}, {row2, true});
      break;
    default:
      break;
  }
  return bars.Result();
}

}  // namespace plimo::render
