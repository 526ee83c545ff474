// Wallpaper files as the Options dialog and the game open them: a bitmap file, or a wallpaper
// library (a resource container whose string 1 is the signature below). Qt-free.
#pragma once

#include <cstdint>
#include <string>

#include "plimo/platform/dib.h"
#include "plimo/platform/surface.h"

namespace plimo::render {

// String 1 of every wallpaper library, compared case-sensitively.
inline constexpr char kWallLibrarySignature[] = "PLIMO BitMap Library";

// Reads a whole bitmap file (12- or 40-byte header) and decodes it. Returns 0 on success, else
// one of platform::DibError (0x20000101 file of 4 GiB or more, 0x20000102 cut short,
// 0x20000103 no "BM" at the start, 0x20000104 header size or bit count not allowed) or the
// platform's own code (file missing or unreadable, picture too large to hold, a header the
// decoder cannot draw). On success the picture (top row first) and the 40-byte information
// header (built for a 12-byte header, as stored otherwise) go to the outputs that are given.
uint32_t LoadDibFile(const std::string& path, platform::Surface* surface = nullptr,
                     platform::DibInfoHeader* header = nullptr);

// Whether path loads as a resource container whose string 1 equals kWallLibrarySignature.
bool HasWallpaperSignature(const std::string& path);

}  // namespace plimo::render
