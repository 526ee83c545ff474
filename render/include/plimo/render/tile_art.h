// Tile pictures at the screen's own resolution: which strip serves a cell of a given size in
// device pixels, the strips decoded on first use, and each picture scaled once to the cell.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "plimo/platform/dib.h"
#include "plimo/platform/surface.h"
#include "plimo/render/tile_metrics.h"

namespace plimo::render {

using platform::Rect;
using platform::Surface;

// Strips exist at these fineness steps: 1 is the strip of resources 107 and 108, the others are
// the same design drawn that many times finer.
inline constexpr int32_t kStripScales[] = {1, 2, 3, 4};
inline constexpr int32_t kLargestStripScale = 4;

// Supplies the strip of a tile set at a scale; an empty surface when there is none.
using StripLoader = std::function<Surface(int32_t tileSet, int32_t scale)>;
// Supplies the scale-1 strip of a tile set as stored (a packed DIB); empty when there is none.
using StoredStripLoader = std::function<std::vector<uint8_t>(int32_t tileSet)>;

// A picture: an area of a surface, which is a whole strip or the picture alone.
struct PictureRef {
  const Surface* surface = nullptr;
  Rect area{};
};

// The scale whose pictures are the smallest that still cover a cell of cellW x cellH device
// pixels: the finest there is when none covers it.
int32_t StripScaleFor(int32_t tileSet, int32_t cellW, int32_t cellH);

// Scales srcRect of src onto dstRect of dst, each destination pixel the average of the source
// area it covers (shrinking blends instead of dropping rows; enlarging blends at the seams).
void StretchSmooth(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect);

// Decodes each strip when it is first asked for and keeps it; scale 1 may be given up front.
// Given the stored scale-1 strips, it decodes their pictures one by one as cells need them
// instead: a start then decodes the few dozen pictures the board shows, not both strips whole.
class StripCache {
 public:
  StripCache(Surface typeI, Surface typeII, StripLoader loader, StoredStripLoader stored = {});
  // The strip, or an empty surface when it does not exist.
  const Surface& Strip(int32_t tileSet, int32_t scale);
  // Picture (face, highlight) at scale 1: in the whole strip when that is held, else decoded
  // alone from the stored strip. An empty area when there is no such picture.
  PictureRef Picture(int32_t tileSet, int32_t face, int32_t highlight);
  // Whether any of the strip is decoded already (for tests of the lazy loading).
  bool Decoded(int32_t tileSet, int32_t scale) const;

 private:
  struct Slot {
    bool tried = false;
    Surface strip;
  };
  // A stored scale-1 strip and the pictures decoded from it so far.
  struct Stored {
    bool tried = false;
    std::vector<uint8_t> dib;
    std::optional<platform::PackedDibReader> reader;  // of dib; none when it cannot serve pictures
    std::vector<Surface> pictures;
  };
  Slot& SlotOf(int32_t tileSet, int32_t scale);
  const Slot& SlotOf(int32_t tileSet, int32_t scale) const;
  Stored& StoredOf(int32_t tileSet);

  StripLoader loader_;
  StoredStripLoader storedLoader_;
  Slot slots_[2][kLargestStripScale];
  Stored stored_[2];
};

// One picture (face, highlight) of a strip at a cell size, copied when it fits and else scaled
// smoothly, kept until the buffers are rebuilt (Clear).
class ScaledPictures {
 public:
  const Surface& Get(const Surface& strip, int32_t scale, int32_t tileSet, int32_t face, int32_t highlight,
                     int32_t width, int32_t height);
  void Clear() { pictures_.clear(); }

 private:
  std::unordered_map<uint64_t, Surface> pictures_;
};

}  // namespace plimo::render
