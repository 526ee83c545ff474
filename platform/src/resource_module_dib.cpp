#include "plimo/platform/dib.h"
#include "plimo/platform/resource_module.h"
#include "resource_module_bytes.h"

namespace plimo::platform {

// The bitmap decoder decides what is drawable; a container further keeps only what DibInfo
// describes: a 40-byte header, uncompressed pixels or bit fields, and a colour table no longer
// than the bit count allows.
std::optional<DibInfo> InspectDib(std::span<const uint8_t> dib) {
  DibInfoHeader h;
  uint64_t pixelOffset = 0;
  if (CheckPackedDib(dib, &h, &pixelOffset) != 0) return std::nullopt;
  detail::ByteReader reader(dib);
  const uint32_t headerSize = reader.U32();
  if (!reader.Ok() || headerSize != 40) return std::nullopt;
  const bool runLength = h.biCompression == kBiRle4 || h.biCompression == kBiRle8;
  if (h.biCompression != kBiRgb && h.biCompression != kBiBitfields && !runLength) return std::nullopt;
  const uint32_t limit = h.biBitCount <= 8 ? (1u << h.biBitCount) : 256u;
  if (h.biClrUsed > limit) return std::nullopt;

  DibInfo info;
  info.headerSize = headerSize;
  info.width = h.biWidth;
  info.height = h.biHeight;
  info.bitCount = h.biBitCount;
  info.compression = h.biCompression;
  const uint64_t maskBytes = h.biCompression == kBiBitfields ? 12 : 0;
  info.colorCount = static_cast<uint32_t>((pixelOffset - headerSize - maskBytes) / 4);
  if (runLength) {
    // The decoder has walked the coded pixels: they end within the DIB, which carries them to its end.
    info.pixelOffset = static_cast<uint32_t>(pixelOffset);
    info.pixelBytes = static_cast<uint32_t>(dib.size() - pixelOffset);
    return info;
  }
  const uint64_t stride = (static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  const uint64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  const uint64_t pixelBytes = stride * rows;
  // Every row whole, padding included, so the pixels can be copied as one block.
  if (pixelOffset + pixelBytes > dib.size()) return std::nullopt;
  info.pixelOffset = static_cast<uint32_t>(pixelOffset);
  info.stride = static_cast<uint32_t>(stride);
  info.pixelBytes = static_cast<uint32_t>(pixelBytes);
  return info;
}

}  // namespace plimo::platform
