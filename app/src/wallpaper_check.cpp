/*
 * Reads the whole file and treats it as a bitmap when it starts with "BM", accepting it only if it
 * decodes. Any other file must load as a library whose string 1 equals the wallpaper signature.
 */
#include "wallpaper_check.h"

#include <vector>

#include "plimo/platform/dib.h"
#include "plimo/platform/file_io.h"
#include "plimo/platform/resource_module.h"

namespace plimo::app {

bool WallpaperFileAcceptable(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (platform::ReadWholeFile(path, bytes) != 0) return false;
  const bool bitmap = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  if (bitmap) return platform::DecodeBmpFile(bytes).Ok();
  platform::ResourceModule library;
  if (library.LoadImage(bytes) != 0) return false;
  return library.LoadString(1) == std::optional<std::string>("PLIMO BitMap Library");
}

}  // namespace plimo::app
