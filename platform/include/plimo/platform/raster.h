// Rectangle fills, copies, combinations and nearest-neighbour stretching on Surfaces.
// Every operation clips to both surfaces and leaves pixels it cannot source unchanged.
#pragma once

#include "plimo/platform/surface.h"

namespace plimo::platform {

// How source pixels meet destination pixels.
enum class RasterOp {
  Copy,  // destination = source
  Or,    // destination |= source (masks: white source turns the pixel white)
  And,   // destination &= source (masks: black source turns the pixel black)
};

void FillRect(Surface& dst, const Rect& area, Pixel colour);

// Copies the srcRect part of src to dst with its top-left corner at (dx, dy).
void Blit(Surface& dst, int32_t dx, int32_t dy, const Surface& src, const Rect& srcRect,
          RasterOp op = RasterOp::Copy);

// Scales srcRect of src onto dstRect of dst without blending: shrinking drops whole rows and
// columns, enlarging repeats them. Destination column i (0-based within dstRect) takes source
// column srcRect.left + StretchSourceIndex(i, srcW, dstW), rows alike; an exact factor of two
// thus doubles every pixel and equal sizes copy unchanged. Empty rectangles draw nothing.
void StretchBlit(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect,
                 RasterOp op = RasterOp::Copy);

// The source offset sampled for destination offset i: the source pixel under the centre of
// destination pixel i, that is floor((2i + 1) * srcLen / (2 * dstLen)).
constexpr int32_t StretchSourceIndex(int32_t i, int32_t srcLen, int32_t dstLen) {
  return static_cast<int32_t>((2 * int64_t{i} + 1) * srcLen / (2 * int64_t{dstLen}));
}

}  // namespace plimo::platform
