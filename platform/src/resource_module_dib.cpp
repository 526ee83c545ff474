#include "plimo/platform/resource_module.h"
#include "resource_module_bytes.h"

namespace plimo::platform {
namespace {

constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;
constexpr uint32_t kMinInfoHeader = 40;
constexpr uint32_t kMaxInfoHeader = 124;  // the largest header generation in use

bool KnownBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

std::optional<DibInfo> InspectDib(std::span<const uint8_t> dib) {
  detail::ByteReader reader(dib);
  DibInfo info;
  info.headerSize = reader.U32();
  info.width = reader.I32();
  info.height = reader.I32();
  reader.U16();  // planes
  info.bitCount = reader.U16();
  info.compression = reader.U32();
  reader.U32();  // image size: often 0 for uncompressed pictures, so not trusted
  reader.U32();
  reader.U32();
  const uint32_t colorsUsed = reader.U32();
  if (!reader.Ok()) return std::nullopt;

  if (info.headerSize < kMinInfoHeader || info.headerSize > kMaxInfoHeader) return std::nullopt;
  if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN) return std::nullopt;
  if (!KnownBitCount(info.bitCount)) return std::nullopt;

  uint64_t maskBytes = 0;
  if (info.compression == kCompressionBitFields) {
    if (info.bitCount != 16 && info.bitCount != 32) return std::nullopt;
    if (info.headerSize == kMinInfoHeader) {
      maskBytes = 12;
    } else if (info.headerSize < kMinInfoHeader + 12) {
      return std::nullopt;  // larger headers carry the masks, so they must have room for them
    }
  } else if (info.compression != kCompressionRgb) {
    return std::nullopt;
  }

  if (info.bitCount <= 8) {
    const uint32_t full = 1u << info.bitCount;
    if (colorsUsed > full) return std::nullopt;
    info.colorCount = colorsUsed == 0 ? full : colorsUsed;
  } else {
    if (colorsUsed > 256) return std::nullopt;
    info.colorCount = colorsUsed;
  }

  const uint64_t pixelOffset = uint64_t{info.headerSize} + maskBytes + 4ull * info.colorCount;
  const uint64_t stride = (static_cast<uint64_t>(info.width) * info.bitCount + 31) / 32 * 4;
  const uint64_t rows = info.height < 0 ? -static_cast<int64_t>(info.height) : info.height;
  const uint64_t pixelBytes = stride * rows;  // below 2^33 * 2^31: no overflow
  if (pixelOffset + pixelBytes > dib.size()) return std::nullopt;

  info.pixelOffset = static_cast<uint32_t>(pixelOffset);
  info.stride = static_cast<uint32_t>(stride);
  info.pixelBytes = static_cast<uint32_t>(pixelBytes);
  return info;
}

}  // namespace plimo::platform
