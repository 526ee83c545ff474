/*
 * Loads a wallpaper for the board. A bitmap file is taken as it is. A file that is not a bitmap is
 * tried as a resource library with a matching signature string, from which one picture, and its
 * mask when present, is drawn at random. The library's strings give a base id, a picture count and
 * texts about the picture, kept in wallLibText_ and wallPicText_. The last file error and library
 * result are kept after each load.
 */
#include "plimo/render/wallpaper_loader.h"

#include <cctype>
#include <limits>

#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"
#include "plimo/render/wallpaper_file.h"

namespace plimo::render {
namespace {

// A bitmap resource of the current module, decoded; nothing when it is missing or undrawable.
std::optional<platform::Surface> LoadBitmapSurface(uint16_t id) {
  // Id 0 names no bitmap. The bitmap comes from the current module, which ApWallLoadDLL sets to
  // the library.
  if (id == 0) return std::nullopt;
  const auto dib = platform::LoadBitmap(id);
  if (!dib) return std::nullopt;
  platform::DibImage image = platform::DecodePackedDib(*dib);
  if (!image.Ok()) return std::nullopt;
  return std::move(image.surface);
}

// String ids are taken whole: one outside 1..65535 names no string (bitmap ids, by contrast, are
// cut to their low 16 bits as the platform's resource names are).
std::optional<std::string> LoadText(int64_t id) {
  if (id < 1 || id > 0xFFFF) return std::nullopt;
  return platform::LoadString(static_cast<uint16_t>(id));
}

// The header the platform reports for a picture held in the screen's format.
platform::DibInfoHeader HeaderOfSurface(const platform::Surface& s) {
  platform::DibInfoHeader h;
  h.biSize = 40;
  h.biWidth = s.Width();
  h.biHeight = s.Height();
  h.biPlanes = 1;
  h.biBitCount = 32;
  // A 640 by 480 picture gives 1228800 bytes.
  h.biSizeImage = static_cast<uint32_t>(s.Width()) * static_cast<uint32_t>(s.Height()) * 4u;
  return h;
}

}  // namespace

int32_t AtoiValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capped at 2^31, so a long run of digits cannot overflow. "-2147483648" gives INT32_MIN
    // exactly, "99999999999" gives INT32_MAX, and its negative gives INT32_MIN.
    if (value > kLimit) value = kLimit;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Keeps the low 16 bits: 65537 gives 1, and -1 gives 65535.
uint16_t ResourceIdOf(int64_t id) { return static_cast<uint16_t>(static_cast<uint64_t>(id) & 0xFFFFu); }

int32_t WallpaperLoader::ApWallLoad(int32_t mode, const std::string& fileName, Wallpaper& wall) {
  Trace("CMainWnd::ApWallLoad() Start");
  platform::DibInfoHeader header;
  WallKind kind = WallKind::None;
  lastDibError_ = 0;
  lastLibraryResult_ = 0;
  // Only this mode loads. Any other mode leaves kind None and the wall's size untouched.
  if (mode == kWallModeAlways) {
    platform::Surface picture;
    const uint32_t err = LoadDibFile(fileName, &picture, &header);
    lastDibError_ = err;
    if (err == 0) {
      wall.picture = std::move(picture);
      kind = WallKind::File;
    } else if (err == platform::kDibNotBitmap) {
      const int32_t r = ApWallLoadDLL(fileName, wall, header);
      lastLibraryResult_ = r;
      if (r == kWallLibPicture) kind = WallKind::Library;
      if (r == kWallLibPictureAndMask) kind = WallKind::LibraryMasked;
    }
  }
  wall.kind = kind;
  // header was filled either by LoadDibFile or by ApWallLoadDLL once its picture loaded.
  if (kind != WallKind::None) {
    wall.WallWidth = header.biWidth;
    wall.WallHeight = header.biHeight;
  }
  Trace("CMainWnd::ApWallLoad() Exit");
  // Always returns 0. The outcome is in wall.kind and the recorded results.
  return 0;
}

int32_t WallpaperLoader::ApWallLoadDLL(const std::string& path, Wallpaper& wall, platform::DibInfoHeader& header) {
  Trace("CMainWnd::ApWallLoadDLL() Start");
  // Cleared first, so texts from an earlier library are not shown for this one.
  wallLibText_.clear();
  wallPicText_.clear();
  platform::ResourceModule library;
  if (library.LoadFile(path) != platform::kErrorSuccess) {
    Trace("CMainWnd::ApWallLoadDLL() Exit");
    return kWallLibNotLoadable;
  }
  int32_t result = kWallLibNotUsable;
  {
    // While the scope lives, string and bitmap lookups read from the library.
    const platform::CurrentResourceModuleScope scope(library);
    const auto signature = platform::LoadString(kWallLibSignatureId);
    if (signature && *signature == kWallLibrarySignature) {
      // The lambda lets each check stop early. result stays kWallLibNotUsable unless a picture
      // step is reached.
      [&] {
        wallLibText_ = platform::LoadString(kWallLibTextId).value_or("");
        // A refusal string stops the load, keeping only the library text.
        if (platform::LoadString(kWallLibRefuseId)) return;
        const auto baseText = platform::LoadString(kWallLibBaseId);
        if (!baseText) return;
        const int64_t base = AtoiValue(*baseText);
        const auto countText = platform::LoadString(kWallLibCountId);
        if (!countText) return;
        const int64_t count = AtoiValue(*countText);
        if (count == 0) return;
        // C's remainder: the sign of the drawn number, which is never negative.
        const int64_t id = base + kWallLibIdsPerPicture * (random_.Next() % count);
        wallPicText_ = LoadText(id + 3).value_or("");
        auto picture = LoadBitmapSurface(ResourceIdOf(id));
        if (!picture) {
          result = kWallLibPictureMissing;
          return;
        }
        wall.picture = std::move(*picture);
        header = HeaderOfSurface(wall.picture);
        auto mask = LoadBitmapSurface(ResourceIdOf(id + 1));
        // Without a mask, the picture still serves, unmasked.
        if (!mask) {
          result = kWallLibPicture;
          return;
        }
        wall.mask = std::move(*mask);
        result = kWallLibPictureAndMask;
      }();
    }
  }
  Trace("CMainWnd::ApWallLoadDLL() Exit");
  return result;
}

std::string AboutBitmapText(const std::string& wallLibText, const std::string& wallPicText,
                            const std::string& noInformation) {
  // Both empty gives the fallback. Otherwise the two texts are joined with nothing between them.
  if (wallLibText.empty() && wallPicText.empty()) return noInformation;
  return wallLibText + wallPicText;
}

}  // namespace plimo::render
