/*
 * Supplies tile pictures for drawing. StripCache loads the strip of tile faces for a tile set and
 * scale once and hands out picture rectangles, cutting single pictures from a stored strip when it
 * can. ScaledPictures fits those pictures to a cell size: it copies them when the size already
 * matches and otherwise resamples them with StretchSmooth. It keeps each result under a key. A
 * strip is kStripPictures pictures across, with the highlight 0 row above the highlight 1 row.
 */
#include "plimo/render/tile_art.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "plimo/platform/raster.h"

namespace plimo::render {

// Takes the first entry of kStripScales, in its order, at which the scaled picture covers the cell
// both ways. When none does, the largest scale is returned even though it is smaller than the
// cell.
int32_t StripScaleFor(int32_t tileSet, int32_t cellW, int32_t cellH) {
  const PictureSize pic = PictureSizeOf(tileSet);
  for (const int32_t scale : kStripScales) {
    if (pic.w * scale >= cellW && pic.h * scale >= cellH) return scale;
  }
  return kLargestStripScale;
}

namespace {

// For each destination pixel along one axis: the source pixels it covers and their shares,
// in 1/65536 of the whole so that a pixel's weights add up exactly.
struct Span {
  int32_t first = 0;
  std::vector<uint32_t> weights;
};

std::vector<Span> Spans(int32_t srcLen, int32_t dstLen) {
  std::vector<Span> spans(static_cast<size_t>(dstLen));
  for (int32_t i = 0; i < dstLen; ++i) {
    // Destination pixel i covers [i, i + 1) * srcLen / dstLen of the source, in units of
    // 1 / dstLen source pixels.
    const int64_t begin = int64_t{i} * srcLen;
    const int64_t end = begin + srcLen;
    Span& span = spans[static_cast<size_t>(i)];
    span.first = static_cast<int32_t>(begin / dstLen);
    const auto last = static_cast<int32_t>((end - 1) / dstLen);
    uint32_t given = 0;
    // With srcLen 3 and dstLen 2, pixel 0 spans [0, 3) in halves. Source 0 overlaps 2 and source 1
    // overlaps 1, giving weights 43690 and 21845.
    for (int32_t s = span.first; s <= last; ++s) {
      const int64_t overlap = std::min(end, int64_t{s + 1} * dstLen) - std::max(begin, int64_t{s} * dstLen);
      const auto w = static_cast<uint32_t>(overlap * 65536 / srcLen);
      span.weights.push_back(w);
      given += w;
    }
    // Each share is rounded down, so the shortfall goes to the last one and the weights total
    // exactly 65536. In the example, the 1 left over makes 21846.
    span.weights.back() += 65536 - given;
  }
  return spans;
}

}  // namespace

void StretchSmooth(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect) {
  const int32_t dw = dstRect.Width(), dh = dstRect.Height(), sw = srcRect.Width(), sh = srcRect.Height();
  // Empty rectangles, or a source rectangle that reaches outside src, draw nothing.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > src.Width() || srcRect.bottom > src.Height()) return;
  const std::vector<Span> columns = Spans(sw, dw);
  const std::vector<Span> rows = Spans(sh, dh);
  // Rows first into a float-free intermediate: channel sums in 1/65536.
  std::vector<uint64_t> line(static_cast<size_t>(sw) * 3);
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t ty = dstRect.top + y;
    // Destination rows outside dst are skipped before any source row is read.
    if (ty < 0 || ty >= dst.Height()) continue;
    std::fill(line.begin(), line.end(), 0);
    const Span& rs = rows[static_cast<size_t>(y)];
    for (size_t k = 0; k < rs.weights.size(); ++k) {
      const platform::Pixel* p = src.Row(srcRect.top + rs.first + static_cast<int32_t>(k)) + srcRect.left;
      const uint64_t w = rs.weights[k];
      for (int32_t x = 0; x < sw; ++x) {
        // Each sum is at most 255 × 65536, because a row's weights total 65536. The byte at bits
        // 16 to 23 is taken as red, then green, then blue.
        line[static_cast<size_t>(x) * 3] += w * ((p[x] >> 16) & 0xFFu);
        line[static_cast<size_t>(x) * 3 + 1] += w * ((p[x] >> 8) & 0xFFu);
        line[static_cast<size_t>(x) * 3 + 2] += w * (p[x] & 0xFFu);
      }
    }
    platform::Pixel* out = dst.Row(ty);
    for (int32_t x = 0; x < dw; ++x) {
      const int32_t tx = dstRect.left + x;
      if (tx < 0 || tx >= dst.Width()) continue;
      const Span& cs = columns[static_cast<size_t>(x)];
      uint64_t r = 0, g = 0, b = 0;
      for (size_t k = 0; k < cs.weights.size(); ++k) {
        const size_t at = static_cast<size_t>(cs.first + static_cast<int32_t>(k)) * 3;
        r += cs.weights[k] * line[at];
        g += cs.weights[k] * line[at + 1];
        b += cs.weights[k] * line[at + 2];
      }
      // Column weights also total 65536, so a channel reaches at most 255 × 2^32. Adding half of
      // 2^32 before the shift rounds to nearest, and the result stays within 0..255.
      constexpr uint64_t kHalf = uint64_t{1} << 31;
      out[tx] = platform::PixelFromRgb(static_cast<uint8_t>((r + kHalf) >> 32), static_cast<uint8_t>((g + kHalf) >> 32),
                                       static_cast<uint8_t>((b + kHalf) >> 32));
    }
  }
}

StripCache::StripCache(Surface typeI, Surface typeII, StripLoader loader, StoredStripLoader stored)
    : loader_(std::move(loader)), storedLoader_(std::move(stored)) {
  // Strips handed over up front count as loaded; an empty one is asked for when needed.
  if (!typeI.Empty()) slots_[kTypeI][0] = {true, std::move(typeI)};
  if (!typeII.Empty()) slots_[kTypeII][0] = {true, std::move(typeII)};
}

StripCache::Slot& StripCache::SlotOf(int32_t tileSet, int32_t scale) {
  // Any set other than kTypeII uses the first row. The scale is clamped to 1..kLargestStripScale,
  // so scale 0 and scale 1 share a slot.
  return slots_[tileSet == kTypeII ? 1 : 0][std::clamp(scale, 1, kLargestStripScale) - 1];
}

const StripCache::Slot& StripCache::SlotOf(int32_t tileSet, int32_t scale) const {
  return slots_[tileSet == kTypeII ? 1 : 0][std::clamp(scale, 1, kLargestStripScale) - 1];
}

const Surface& StripCache::Strip(int32_t tileSet, int32_t scale) {
  Slot& slot = SlotOf(tileSet, scale);
  if (!slot.tried) {
    // Marked before loading, so a failed or refused load is not retried, and later calls get the
    // same empty surface.
    slot.tried = true;
    if (loader_) slot.strip = loader_(tileSet == kTypeII ? kTypeII : kTypeI, std::clamp(scale, 1, kLargestStripScale));
    // A strip of the wrong size would put pictures in the wrong places: left out instead.
    const PictureSize pic = PictureSizeOf(tileSet);
    // The strip must be kStripPictures scaled pictures across and two scaled pictures high.
    if (slot.strip.Width() != pic.w * scale * kStripPictures || slot.strip.Height() != pic.h * scale * 2) {
      slot.strip = Surface();
    }
  }
  return slot.strip;
}

StripCache::Stored& StripCache::StoredOf(int32_t tileSet) {
  Stored& stored = stored_[tileSet == kTypeII ? 1 : 0];
  if (stored.tried) return stored;
  // Set first, so a missing or unreadable stored strip is asked for only once.
  stored.tried = true;
  if (storedLoader_) stored.dib = storedLoader_(tileSet == kTypeII ? kTypeII : kTypeI);
  // Only a strip of the expected size can be cut into pictures; anything else is left to the
  // whole-strip path, which refuses it in its own way.
  platform::PackedDibReader reader(stored.dib);
  const platform::DibInfoHeader& header = reader.Header();
  const PictureSize pic = PictureSizeOf(tileSet);
  // biHeight is negative for a strip stored top-down, hence the absolute value.
  if (reader.Error() != 0 || header.biWidth != pic.w * kStripPictures ||
      std::abs(int64_t{header.biHeight}) != pic.h * 2) {
    return stored;
  }
  stored.reader.emplace(std::move(reader));
  // One empty slot per picture, plain row then highlighted row, filled as Picture asks for them.
  stored.pictures.resize(2 * kStripPictures);
  return stored;
}

PictureRef StripCache::Picture(int32_t tileSet, int32_t face, int32_t highlight) {
  if (face < 0 || face >= kStripPictures || highlight < 0 || highlight > 1) return {};
  const PictureSize pic = PictureSizeOf(tileSet);
  const Rect area = platform::RectOfSize(face * pic.w, highlight * pic.h, pic.w, pic.h);
  // The whole strip serves when it is held already, or when no stored strip can.
  if (SlotOf(tileSet, 1).tried || !storedLoader_) return {&Strip(tileSet, 1), area};
  Stored& stored = StoredOf(tileSet);
  // A stored strip that failed its checks falls back to the whole strip at scale 1.
  if (!stored.reader) return {&Strip(tileSet, 1), area};
  // For example, face 3 highlighted is at index kStripPictures + 3.
  Surface& picture = stored.pictures[static_cast<size_t>(highlight * kStripPictures + face)];
  if (picture.Empty()) {
    platform::DibImage decoded = stored.reader->Area(area);
    // A failed or wrong-size decode leaves the slot empty, so the next call decodes again.
    if (!decoded.Ok() || decoded.surface.Width() != pic.w || decoded.surface.Height() != pic.h) return {};
    picture = std::move(decoded.surface);
  }
  return {&picture, picture.Bounds()};
}

// Loads nothing. It is true for a held, non-empty strip, and at scale 1 also when any single
// picture has been cut from the stored strip.
bool StripCache::Decoded(int32_t tileSet, int32_t scale) const {
  const Slot& slot = SlotOf(tileSet, scale);
  if (slot.tried && !slot.strip.Empty()) return true;
  if (scale != 1) return false;
  const Stored& stored = stored_[tileSet == kTypeII ? 1 : 0];
  return std::any_of(stored.pictures.begin(), stored.pictures.end(), [](const Surface& p) { return !p.Empty(); });
}

const Surface& ScaledPictures::Get(const Surface& strip, int32_t scale, int32_t tileSet, int32_t face,
                                   int32_t highlight, int32_t width, int32_t height) {
  // Face 2, highlight 1, set 0, scale 3, 40 by 48 packs to 0x0002800300280030. Only the low bit of
  // tileSet and the low 8 bits of scale are kept.
  const uint64_t key = (uint64_t(uint32_t(face)) << 48) | (uint64_t(uint32_t(highlight & 1)) << 47) |
                       (uint64_t(uint32_t(tileSet & 1)) << 46) | (uint64_t(uint32_t(scale & 0xFF)) << 32) |
                       (uint64_t(uint32_t(width & 0xFFFF)) << 16) | uint64_t(uint32_t(height & 0xFFFF));
  auto it = pictures_.find(key);
  if (it != pictures_.end()) return it->second;
  const PictureSize pic = PictureSizeOf(tileSet);
  const int32_t pw = pic.w * scale, ph = pic.h * scale;
  Surface scaled(width, height);
  // strip must be the one for this tileSet at this scale, because the rectangle is measured in
  // scaled pictures.
  const Rect source = platform::RectOfSize(face * pw, highlight * ph, pw, ph);
  if (pw == width && ph == height) {
    platform::Blit(scaled, 0, 0, strip, source);
  } else {
    StretchSmooth(scaled, scaled.Bounds(), strip, source);
  }
  return pictures_.emplace(key, std::move(scaled)).first->second;
}

}  // namespace plimo::render
