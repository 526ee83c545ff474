#include "wallpaper_check.h"

#include "plimo/platform/dib.h"
#include "plimo/render/wallpaper_file.h"

namespace plimo::app {

bool WallpaperFileAcceptable(const std::string& path) {
  const uint32_t err = render::LoadDibFile(path);
  if (err == 0) return true;
  // Only a file that is no bitmap at all is tried as a wallpaper library.
  return err == platform::kDibNotBitmap && render::HasWallpaperSignature(path);
}

}  // namespace plimo::app
