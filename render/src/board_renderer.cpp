#include "plimo/render/board_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "plimo/platform/raster.h"

namespace plimo::render {
namespace {

using platform::Blit;
using platform::FillRect;
using platform::PixelFromColorRef;
using platform::RasterOp;
using platform::RectOfSize;
using platform::StretchBlit;
using platform::StretchSourceIndex;

// A cell whose picture cannot be had.
constexpr Pixel kNoPicture = 0xFF000000u;

// The sunken edge: dark above and left, light below and right, two rings deep, each ring one
// logical pixel (band device pixels) thick.
void DrawSunkenEdge(Surface& out, const Rect& r, const int32_t (&inset)[3]) {
  const auto ring = [&out](const Rect& q, int32_t band, Pixel dark, Pixel light) {
    if (q.Empty() || band <= 0) return;
    FillRect(out, {q.left, q.top, q.right - band, q.top + band}, dark);
    FillRect(out, {q.left, q.top, q.left + band, q.bottom - band}, dark);
    FillRect(out, {q.left, q.bottom - band, q.right, q.bottom}, light);
    FillRect(out, {q.right - band, q.top, q.right, q.bottom}, light);
  };
  ring(r, inset[1] - inset[0], kEdgeOuterDark, kEdgeOuterLight);
  ring({r.left + inset[1], r.top + inset[1], r.right - inset[1], r.bottom - inset[1]}, inset[2] - inset[1],
       kEdgeInnerDark, kEdgeInnerLight);
}

}  // namespace

namespace {

// All of out from the source part of the picture scaled as StretchBlit scales, each pixel
// (back OR mask) AND picture; where the mask is smaller than the picture, back alone is combined.
// The same as composing at the picture's size and scaling afterwards, without the picture-sized
// intermediate image.
void StretchMasked(Surface& out, const Surface& mask, const Surface& picture, const Rect& source, Pixel back) {
  const int32_t dw = out.Width(), dh = out.Height(), sw = source.Width(), sh = source.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  std::vector<int32_t> columns(static_cast<size_t>(dw));
  for (int32_t x = 0; x < dw; ++x) columns[static_cast<size_t>(x)] = source.left + StretchSourceIndex(x, sw, dw);
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t sy = source.top + StretchSourceIndex(y, sh, dh);
    const Pixel* p = picture.Row(sy);
    const Pixel* m = sy < mask.Height() ? mask.Row(sy) : nullptr;
    const int32_t maskWidth = m != nullptr ? mask.Width() : 0;
    Pixel* o = out.Row(y);
    if (sw == dw && source.left == 0) {
      // Unscaled rows (a picture of the board's width): straight through.
      const int32_t covered = std::min(maskWidth, dw);
      for (int32_t x = 0; x < covered; ++x) o[x] = (back | m[x]) & p[x];
      for (int32_t x = covered; x < dw; ++x) o[x] = back & p[x];
      continue;
    }
    for (int32_t x = 0; x < dw; ++x) {
      const int32_t sx = columns[static_cast<size_t>(x)];
      o[x] = (back | (sx < maskWidth ? m[sx] : 0u)) & p[sx];
    }
  }
}

}  // namespace

void ComposeWallBuffer(Surface& wallBuffer, const Wallpaper& wall, Pixel back, bool stretch) {
  // The picture's size as its header gives it; a top-down picture counts by its row count.
  const int32_t ww = std::min(wall.WallWidth, wall.picture.Width());
  const auto wh = static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t{wall.WallHeight}), wall.picture.Height()));
  const Rect source = RectOfSize(0, 0, std::max(ww, 0), std::max(wh, 0));
  const int32_t cx = (wallBuffer.Width() - ww) / 2;
  const int32_t cy = (wallBuffer.Height() - wh) / 2;
  switch (wall.kind) {
    case WallKind::NotLoaded:
      return;
    case WallKind::None:
      FillRect(wallBuffer, wallBuffer.Bounds(), back);
      return;
    case WallKind::File:
    case WallKind::Library:
      if (stretch) {
        StretchBlit(wallBuffer, wallBuffer.Bounds(), wall.picture, source);
      } else {
        FillRect(wallBuffer, wallBuffer.Bounds(), back);
        Blit(wallBuffer, cx, cy, wall.picture, source);
      }
      return;
    case WallKind::LibraryMasked:
      if (stretch) {
        StretchMasked(wallBuffer, wall.mask, wall.picture, source, back);
      } else {
        FillRect(wallBuffer, wallBuffer.Bounds(), back);
        Blit(wallBuffer, cx, cy, wall.mask, source, RasterOp::Or);
        Blit(wallBuffer, cx, cy, wall.picture, source, RasterOp::And);
      }
      return;
  }
}

BoardRenderer::BoardRenderer(BoardModel& model, TileStrips strips, RenderSettings settings, int32_t statusHeight)
    : model_(model),
      strips_(std::move(strips.typeI), std::move(strips.typeII), std::move(strips.load), std::move(strips.stored)),
      settings_(settings),
      statusHeight_(statusHeight) {
  cur_ = TileMetrics[kInitialSizeLevel];
  cur_.AutoSet = kTypeI;
}

BoardRenderer::BoardRenderer(BoardModel& model, TileStrips strips, RenderSettingsSource source, int32_t statusHeight)
    : BoardRenderer(model, std::move(strips), RenderSettings{}, statusHeight) {
  source_ = std::move(source);
}

int32_t BoardRenderer::ToDevice(int32_t logical) const {
  if (ratio_ == 1.0) return logical;
  return static_cast<int32_t>(std::lround(static_cast<double>(logical) * ratio_));
}

Rect BoardRenderer::ToDevice(const Rect& logical) const {
  return {ToDevice(logical.left), ToDevice(logical.top), ToDevice(logical.right), ToDevice(logical.bottom)};
}

void BoardRenderer::CreateBuffers(Pixel back) {
  // The background starts in the background colour: until a wallpaper is composed it is shown as
  // it is. The board buffer needs no colour: every cell of it is drawn (tile, background or the
  // black of a missing picture) before it is shown, and the cells cover it exactly.
  wallBuffer_.Reset(ToDevice(boardWidth_), ToDevice(boardHeight_), back);
  boardBuffer_ = Surface::Unfilled(ToDevice(boardWidth_), ToDevice(boardHeight_));
  pictures_.Clear();
}

void BoardRenderer::ApInitGraphic() {
  const RenderSettings s = Settings();
  cur_.AutoSet = ResolveTileSet(s.PaiType, sizeLevel_);
  CreateBuffers(PixelFromColorRef(s.ColorBack));
}

Rect BoardRenderer::SetDevicePixelRatio(double ratio) {
  if (!(ratio > 0.0) || ratio == ratio_) return BoardRect();
  ratio_ = ratio;
  if (boardBuffer_.Empty()) return BoardRect();
  CreateBuffers(PixelFromColorRef(Settings().ColorBack));
  ApWallSet();
  return ApInitServe();
}

void BoardRenderer::DrawPicture(const Rect& cell, int32_t face, int32_t highlight) {
  const int32_t tileSet = cur_.AutoSet;
  // At one device pixel per logical pixel the smaller levels keep their look: the strips'
  // pictures copied or scaled by whole rows and columns. Everything else comes from the strip
  // that is fine enough for the cell, copied when it fits exactly, else scaled smoothly once.
  const bool classic = ratio_ == 1.0 && sizeLevel_ != kSizeLevels - 1;
  if (!classic) {
    const int32_t scale = StripScaleFor(tileSet, cell.Width(), cell.Height());
    const Surface& fine = strips_.Strip(tileSet, scale);
    if (!fine.Empty()) {
      // Kept per picture: a cell copied from a compact picture is much faster than from the
      // strip, whose rows lie tens of kilobytes apart.
      const Surface& picture = pictures_.Get(fine, scale, tileSet, face, highlight, cell.Width(), cell.Height());
      Blit(boardBuffer_, cell.left, cell.top, picture, picture.Bounds());
      return;
    }
  }
  const PictureRef picture = strips_.Picture(tileSet, face, highlight);
  if (picture.surface == nullptr || picture.surface->Empty() || picture.area.Empty()) {
    // No picture to show (damaged resources): the cell is black rather than left as it was.
    FillRect(boardBuffer_, cell, kNoPicture);
    return;
  }
  StretchBlit(boardBuffer_, cell, *picture.surface, picture.area);
}

void BoardRenderer::ApPutPai(int32_t col, int32_t row, int32_t highlight) {
  if (!engine::OnBoard(col, row)) return;
  const engine::BoardData& data = model_.Data();
  const int32_t cw = cur_.CellW;
  const int32_t ch = cur_.CellH;
  const int32_t x = col * cw;
  const int32_t y = row * ch;
  const int32_t id = data.Board[static_cast<size_t>(engine::CellIndex(col, row))];
  const int32_t face = (id >= 0 && id < engine::kTiles) ? data.FaceOf[static_cast<size_t>(id)] : -1;
  const Rect cell = ToDevice(RectOfSize(x, y, cw, ch));
  // A damaged tile or face number shows as an empty cell rather than reading outside a table.
  if (id < 0 || face < 0 || face >= engine::kFaces) {
    wallBuffer_.CopyTo(boardBuffer_, cell.left, cell.top, cell);
    return;
  }
  DrawPicture(cell, face, highlight != 0 ? 1 : 0);
}

Rect BoardRenderer::ApShowPai(int32_t col, int32_t row, int32_t highlight) {
  if (!engine::OnBoard(col, row)) return {};
  ApPutPai(col, row, highlight);
  return RectOfSize(boardX_ + col * cur_.CellW, boardY_ + row * cur_.CellH, cur_.CellW, cur_.CellH);
}

Rect BoardRenderer::ApInitServe() {
  Trace("CMainWnd::ApInitServe() Start");
  for (int32_t row = 0; row < engine::kRows; ++row) {
    for (int32_t col = 0; col < engine::kCols; ++col) ApPutPai(col, row, 0);
  }
  const engine::BoardData& data = model_.Data();
  switch (model_.State()) {
    case engine::GameState::Selected:
      ApPutPai(data.Sel1.col, data.Sel1.row, 1);
      break;
    case engine::GameState::Removing:
    case engine::GameState::Hinted:
      ApPutPai(data.Sel2.col, data.Sel2.row, 1);
      ApPutPai(data.Sel1.col, data.Sel1.row, 1);
      break;
    default:
      break;
  }
  Trace("CMainWnd::ApInitServe() Exit");
  return BoardRect();
}

void BoardRenderer::SelectLevel(int32_t level, const RenderSettings& s) {
  sizeLevel_ = level;
  cur_ = TileMetrics[static_cast<size_t>(level)];
  cur_.AutoSet = ResolveTileSet(s.PaiType, level);
  boardWidth_ = engine::kCols * cur_.CellW;
  boardHeight_ = engine::kRows * cur_.CellH;
  CreateBuffers(PixelFromColorRef(s.ColorBack));
}

WndSizeResult BoardRenderer::ApWndSize(int32_t type, int32_t cx, int32_t cy, bool force) {
  WndSizeResult result;
  result.minimized = type == 1;
  if (!result.minimized) {
    clientW_ = cx;
    clientH_ = cy;
  }
  if (model_.State() == engine::GameState::Removing) {
    model_.LineClear();
    result.lineCleared = true;
  }
  const RenderSettings s = Settings();
  bool repaint = s.WallStretch != 1;
  if (result.minimized) return result;

  result.WindowWidth = cx;
  result.WindowHeight = cy;
  const int32_t level = (force || s.WallStretch == 1) ? ChooseSizeLevel(cx, cy - statusHeight_) : sizeLevel_;
  if (level != sizeLevel_ || force) {
    SelectLevel(level, s);
    ApWallSet();
    ApInitServe();
    repaint = true;
    result.rebuilt = true;
  }
  // Truncating division: an odd pixel of margin goes to the right and bottom.
  boardX_ = (cx - boardWidth_) / 2;
  boardY_ = (cy - boardHeight_ - statusHeight_) / 2;
  result.repaint = repaint;
  result.invalid = FrameRect().Empty() ? Rect{} : FrameRect();
  return result;
}

LineRects BoardRenderer::ApLineDraw(int32_t col1, int32_t row1, int32_t col2, int32_t row2, uint32_t pathCode) {
  lineBoundsValid_ = 0;
  LineRects line = ComputeLineRects(cur_, boardX_, boardY_, col1, row1, col2, row2, pathCode);
  if (line.twoTurns) {
    lineBounds_ = line.bounds;
    lineBoundsValid_ = 1;
  }
  return line;
}

RepaintArea BoardRenderer::EraseLineArea() const {
  if (lineBoundsValid_ != 0) return {lineBounds_, true};
  return {{0, 0, clientW_, clientH_}, false};
}

void BoardRenderer::ApWallSet() {
  Trace("CMainWnd::ApWallSet() Start");
  ComposeWall();
  Trace("CMainWnd::ApWallSet() Exit", kTraceWallSetExitLevel);
}

void BoardRenderer::ComposeWall() {
  const RenderSettings s = Settings();
  const Pixel back = PixelFromColorRef(s.ColorBack);
  const bool stretch = s.WallStretch == 1;
  // A stretched picture goes straight onto the device pixels and shows all the detail it has; a
  // centred one is drawn at its own size in logical pixels, so it is placed first and enlarged.
  switch (wall_.kind) {
    case WallKind::NotLoaded:
      return;  // the background stays as it is
    case WallKind::None:
      wallBuffer_.SetPlain(back);
      return;
    case WallKind::File:
    case WallKind::Library:
    case WallKind::LibraryMasked:
      break;
  }
  if (ratio_ == 1.0 || stretch) {
    ComposeWallBuffer(wallBuffer_.Picture(), wall_, back, stretch);
    return;
  }
  Surface logical(boardWidth_, boardHeight_, back);
  ComposeWallBuffer(logical, wall_, back, false);
  Surface& device = wallBuffer_.Picture();
  StretchBlit(device, device.Bounds(), logical, logical.Bounds());
}

Rect BoardRenderer::ShowWallOverBoard() {
  wallBuffer_.CopyTo(boardBuffer_, 0, 0, wallBuffer_.Bounds());
  return BoardRect();
}

Rect BoardRenderer::RecomposeBackground() {
  ApWallSet();
  ApInitServe();
  return {0, 0, clientW_, clientH_};
}

Rect BoardRenderer::SetColorBack(uint32_t colorRef) {
  settings_.ColorBack = colorRef;
  return RecomposeBackground();
}

void BoardRenderer::ComposeClient(Surface& out, const LineRects* line) const {
  const int32_t w = ToDevice(std::max(clientW_, 0));
  const int32_t h = ToDevice(std::max(clientH_ - statusHeight_, 0));
  const RenderSettings s = Settings();
  const Pixel back = PixelFromColorRef(s.ColorBack);
  if (out.Width() != w || out.Height() != h) out = Surface(w, h);
  // The margin around the board, then the board: each pixel written once.
  const Rect board = platform::Intersect(
      RectOfSize(ToDevice(boardX_), ToDevice(boardY_), boardBuffer_.Width(), boardBuffer_.Height()), out.Bounds());
  if (board.Empty()) {
    FillRect(out, out.Bounds(), back);
  } else {
    FillRect(out, {0, 0, w, board.top}, back);
    FillRect(out, {0, board.bottom, w, h}, back);
    FillRect(out, {0, board.top, board.left, board.bottom}, back);
    FillRect(out, {board.right, board.top, w, board.bottom}, back);
  }
  Blit(out, ToDevice(boardX_), ToDevice(boardY_), boardBuffer_, boardBuffer_.Bounds());
  const int32_t edge[3] = {0, ToDevice(1), ToDevice(2)};
  DrawSunkenEdge(out, out.Bounds(), edge);
  if (line != nullptr) {
    const Pixel colour = PixelFromColorRef(s.ColorLine);
    for (int i = 0; i < line->count && i < 3; ++i) FillRect(out, ToDevice(line->bars[static_cast<size_t>(i)]), colour);
  }
}

Surface BoardRenderer::ComposeClient(const LineRects* line) const {
  Surface out;
  ComposeClient(out, line);
  return out;
}

}  // namespace plimo::render
