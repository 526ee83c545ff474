// Filling runs of pixels with one colour at memory speed: whole surfaces are filled at every
// start and resize, and a plain loop over 32-bit stores is several times slower than memset.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "plimo/platform/surface.h"

namespace plimo::platform {

inline void FillPixels(Pixel* out, size_t count, Pixel colour) {
  const auto byte = static_cast<unsigned char>(colour);
  if (colour == byte * 0x01010101u) {
    std::memset(out, byte, count * sizeof(Pixel));
    return;
  }
  // A few pixels by hand, then the filled part copied onto the rest, doubling each time.
  const size_t seed = std::min<size_t>(count, 16);
  std::fill(out, out + seed, colour);
  for (size_t done = seed; done < count;) {
    const size_t copy = std::min(done, count - done);
    std::memcpy(out + done, out, copy * sizeof(Pixel));
    done += copy;
  }
}

}  // namespace plimo::platform
