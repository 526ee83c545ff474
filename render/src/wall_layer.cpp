/*
 * Keeps a wall either as a plain colour or as pixels, making a full-size surface only when one is
 * asked for. Picture hands out that surface for drawing and ends the plain state. CopyTo paints a
 * plain layer as a fill instead of copying pixels.
 */
#include "plimo/render/wall_layer.h"

#include "plimo/platform/raster.h"

namespace plimo::render {

using platform::Pixel;
using platform::Rect;
using platform::Surface;

void WallLayer::Reset(int32_t width, int32_t height, Pixel colour) {
  width_ = width;
  height_ = height;
  SetPlain(colour);
}

void WallLayer::SetPlain(Pixel colour) {
  colour_ = colour;
  plain_ = true;
  pixels_ = Surface();
}

Surface& WallLayer::Picture() {
  Pixels();
  plain_ = false;
  return pixels_;
}

const Surface& WallLayer::Pixels() const {
  // The surface is built on demand even through the const path. A layer with zero width or height
  // stays empty.
  if (plain_ && pixels_.Empty() && width_ > 0 && height_ > 0) pixels_ = Surface(width_, height_, colour_);
  return pixels_;
}

void WallLayer::CopyTo(Surface& dst, int32_t x, int32_t y, const Rect& area) const {
  if (!plain_) {
    platform::Blit(dst, x, y, pixels_, area);
    return;
  }
  // The part of area inside the layer, moved to where Blit would put it.
  const Rect inside = platform::Intersect(area, Bounds());
  if (inside.Empty()) return;
  platform::FillRect(dst,
                     platform::RectOfSize(x + (inside.left - area.left), y + (inside.top - area.top), inside.Width(),
                                          inside.Height()),
                     colour_);
}

}  // namespace plimo::render
