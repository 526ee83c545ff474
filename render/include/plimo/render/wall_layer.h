// The background behind the tiles, in device pixels. Most players never choose a wallpaper, and a
// plain colour needs no picture: the layer then keeps the colour alone and draws from it, and
// makes the picture only when a wallpaper is composed into it or its pixels are asked for.
#pragma once

#include <cstdint>

#include "plimo/platform/surface.h"

namespace plimo::render {

class WallLayer {
 public:
  // A plain layer of this size and colour.
  void Reset(int32_t width, int32_t height, platform::Pixel colour);
  // Plain again in this colour, at the same size.
  void SetPlain(platform::Pixel colour);

  bool Plain() const { return plain_; }
  platform::Rect Bounds() const { return {0, 0, width_, height_}; }
  // The pixels, made from the colour first while the layer is plain. Writing into them (a
  // wallpaper composed) makes the layer a picture.
  platform::Surface& Picture();
  // The pixels for reading; a plain layer makes them on the first call.
  const platform::Surface& Pixels() const;

  // Copies the part area of the layer to (x, y) of dst, as platform::Blit does.
  void CopyTo(platform::Surface& dst, int32_t x, int32_t y, const platform::Rect& area) const;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  platform::Pixel colour_ = 0xFF000000u;
  bool plain_ = true;
  // Made from the colour on demand while plain_; then it stands for the colour alone.
  mutable platform::Surface pixels_;
};

}  // namespace plimo::render
