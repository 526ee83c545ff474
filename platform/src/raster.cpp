/*
 * Fills rectangles and copies pixels between Surfaces, clipping to both surfaces and combining by
 * Copy, Or or And. FillRect fills its first clipped row and copies it down; Blit clips source then
 * destination and combines row by row through CombineRow; StretchBlit maps each destination pixel
 * to a source pixel with StretchSourceIndex and hands equal sizes to Blit. When source and
 * destination are the same surface, both copy functions read through a temporary copy before
 * writing.
 */
#include "plimo/platform/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pixel_fill.h"

namespace plimo::platform {
namespace {

// Copy uses memcpy, so the rows must not overlap; Blit guarantees this by copying same-surface
// sources into a separate Surface first.
void CombineRow(Pixel* dst, const Pixel* src, int32_t count, RasterOp op) {
  switch (op) {
    case RasterOp::Copy:
      std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(Pixel));
      break;
    case RasterOp::Or:
      for (int32_t i = 0; i < count; ++i) dst[i] |= src[i];
      break;
    case RasterOp::And:
      for (int32_t i = 0; i < count; ++i) dst[i] &= src[i];
      break;
  }
}

// Per-pixel form of CombineRow, used where StretchBlit picks source pixels one by one.
Pixel Combine(Pixel d, Pixel s, RasterOp op) {
  switch (op) {
    case RasterOp::Or: return d | s;
    case RasterOp::And: return d & s;
    case RasterOp::Copy: break;
  }
  return s;
}

}  // namespace

// The clipped first row is filled once and every later row copied from it, so FillPixels runs once
// per rectangle.
void FillRect(Surface& dst, const Rect& area, Pixel colour) {
  const Rect r = Intersect(area, dst.Bounds());
  if (r.Empty()) return;
  const auto width = static_cast<size_t>(r.right - r.left);
  FillPixels(dst.Row(r.top) + r.left, width, colour);
  for (int32_t y = r.top + 1; y < r.bottom; ++y) std::memcpy(dst.Row(y) + r.left, dst.Row(r.top) + r.left, width * sizeof(Pixel));
}

void Blit(Surface& dst, int32_t dx, int32_t dy, const Surface& src, const Rect& srcRect, RasterOp op) {
  // Clip the source to its surface, then the matching destination to its surface.
  const Rect s = Intersect(srcRect, src.Bounds());
  if (s.Empty()) return;
  // The shifts map source coordinates to destination ones in 64 bits, so adding extreme int32
  // coordinates cannot overflow. Example: srcRect.left -5 clipped to 0 with dx 0 gives shiftX 5,
  // so the pixels land at column 5, as if the unclipped rectangle had been drawn.
  const int64_t shiftX = int64_t{dx} - srcRect.left;
  const int64_t shiftY = int64_t{dy} - srcRect.top;
  const int64_t left = std::max<int64_t>(s.left + shiftX, 0);
  const int64_t top = std::max<int64_t>(s.top + shiftY, 0);
  const int64_t right = std::min<int64_t>(s.right + shiftX, dst.Width());
  const int64_t bottom = std::min<int64_t>(s.bottom + shiftY, dst.Height());
  if (right <= left || bottom <= top) return;
  const auto count = static_cast<int32_t>(right - left);
  // The clipped area is read into a temporary Surface and blitted back; both inner calls use
  // distinct surfaces, so they take the row loop and do not recurse again.
  if (&dst == &src) {
    // Overlapping areas of one surface: read everything before writing anything.
    Surface copy(count, static_cast<int32_t>(bottom - top));
    Blit(copy, 0, 0, src, RectOfSize(static_cast<int32_t>(left - shiftX), static_cast<int32_t>(top - shiftY),
                                     count, copy.Height()));
    Blit(dst, static_cast<int32_t>(left), static_cast<int32_t>(top), copy, copy.Bounds(), op);
    return;
  }
  for (int64_t y = top; y < bottom; ++y) {
    CombineRow(dst.Row(static_cast<int32_t>(y)) + left,
               src.Row(static_cast<int32_t>(y - shiftY)) + (left - shiftX), count, op);
  }
}

void StretchBlit(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect, RasterOp op) {
  const int32_t dw = dstRect.Width();
  const int32_t dh = dstRect.Height();
  const int32_t sw = srcRect.Width();
  const int32_t sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (&dst == &src) {
    // A full copy of the source, since scaled reads and writes of one surface would overlap.
    const Surface copy = src;
    StretchBlit(dst, dstRect, copy, srcRect, op);
    return;
  }
  // Equal sizes need no scaling, so Blit's clipping and overlap handling are used.
  if (dw == sw && dh == sh) {
    Blit(dst, dstRect.left, dstRect.top, src, srcRect, op);
    return;
  }
  const Rect visible = Intersect(dstRect, dst.Bounds());
  if (visible.Empty()) return;
  // Source column for every visible destination column, -1 where the source lies outside.
  std::vector<int32_t> columns(static_cast<size_t>(visible.Width()));
  for (int32_t x = visible.left; x < visible.right; ++x) {
    const int64_t sx = int64_t{srcRect.left} + StretchSourceIndex(x - dstRect.left, sw, dw);
    columns[static_cast<size_t>(x - visible.left)] =
        (sx >= 0 && sx < src.Width()) ? static_cast<int32_t>(sx) : -1;
  }
  const bool allColumnsInside = std::find(columns.begin(), columns.end(), -1) == columns.end();
  for (int32_t y = visible.top; y < visible.bottom; ++y) {
    const int64_t sy = int64_t{srcRect.top} + StretchSourceIndex(y - dstRect.top, sh, dh);
    // Destination rows whose source row lies outside the source surface are left unchanged.
    if (sy < 0 || sy >= src.Height()) continue;
    const Pixel* in = src.Row(static_cast<int32_t>(sy));
    Pixel* out = dst.Row(y) + visible.left;
    const int32_t n = visible.Width();
    // Fast path: no column needs the -1 test and Copy needs no combining.
    if (allColumnsInside && op == RasterOp::Copy) {
      for (int32_t i = 0; i < n; ++i) out[i] = in[columns[static_cast<size_t>(i)]];
      continue;
    }
    for (int32_t i = 0; i < n; ++i) {
      const int32_t sx = columns[static_cast<size_t>(i)];
      if (sx >= 0) out[i] = Combine(out[i], in[sx], op);
    }
  }
}

}  // namespace plimo::platform
