/*
 * Rectangle overlap and bounding-box helpers, plus a pixel surface held in one vector of width
 * times height pixels, where single-pixel reads and writes ignore coordinates outside the surface.
 */
#include "plimo/platform/surface.h"

#include <algorithm>

#include "pixel_fill.h"


namespace plimo::platform {

// Takes the larger near edges and the smaller far edges, so {0,0,10,10} with {5,5,20,20} gives
// {5,5,10,10}; when Empty reports the result, as for disjoint rectangles, the default Rect is
// returned instead.
Rect Intersect(const Rect& a, const Rect& b) {
  const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  return r.Empty() ? Rect{} : r;
}

Rect Union(const Rect& a, const Rect& b) {
  // An empty side is skipped so that it cannot stretch the bounding box toward its own
  // coordinates.
  if (a.Empty()) return b.Empty() ? Rect{} : b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

Surface::Surface(int32_t width, int32_t height, Pixel fill) {
  Allocate(width, height);
  FillPixels(pixels_.data(), pixels_.size(), fill);
}

Surface Surface::Unfilled(int32_t width, int32_t height) {
  Surface s;
  s.Allocate(width, height);
  return s;
}

void Surface::Allocate(int32_t width, int32_t height) {
  // Non-positive sizes leave the members as they were, with no pixels; widening to size_t before
  // multiplying keeps 50000 by 50000 from overflowing int32_t.
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

Pixel Surface::At(int32_t x, int32_t y) const {
  // Reads outside the surface give 0; Set drops such writes.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void Surface::Set(int32_t x, int32_t y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = p;
}

}  // namespace plimo::platform
