#include "plimo/render/wallpaper_file.h"

#include <vector>

#include "plimo/platform/file_io.h"
#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"

namespace plimo::render {
namespace {

// The largest file worth reading: a picture at the decoder's pixel limit with 32 bits per pixel,
// plus room for headers and a full colour table.
constexpr uint64_t kMaxBmpFileBytes = static_cast<uint64_t>(platform::kDibMaxPixels) * 4 + (1u << 20);
constexpr uint64_t kMinBmpFileBytes = 26;

}  // namespace

uint32_t LoadDibFile(const std::string& path, platform::Surface* surface, platform::DibInfoHeader* header) {
  uint64_t size = 0;
  if (const uint32_t err = platform::FileSize(path, size)) return err;
  if ((size >> 32) != 0) return platform::kDibFileTooLarge;
  if (size < kMinBmpFileBytes) return platform::kDibTooShort;
  if (size > kMaxBmpFileBytes) return platform::kErrorNotEnoughMemory;
  std::vector<uint8_t> bytes;
  if (const uint32_t err = platform::ReadWholeFile(path, bytes, static_cast<size_t>(kMaxBmpFileBytes))) return err;
  platform::DibImage image = platform::DecodeBmpFile(bytes);
  if (!image.Ok()) return image.error;
  if (header != nullptr) *header = image.header;
  if (surface != nullptr) *surface = std::move(image.surface);
  return 0;
}

bool HasWallpaperSignature(const std::string& path) {
  platform::ResourceModule module;
  if (module.LoadFile(path) != platform::kErrorSuccess) return false;
  const auto signature = module.LoadString(1);
  return signature && *signature == kWallLibrarySignature;
}

}  // namespace plimo::render
