// Whether a file may be chosen as wallpaper: a bitmap the loader takes, or, for a file that is
// no bitmap at all, a library carrying the wallpaper signature.
#pragma once

#include <string>

namespace plimo::app {

bool WallpaperFileAcceptable(const std::string& path);

}  // namespace plimo::app
