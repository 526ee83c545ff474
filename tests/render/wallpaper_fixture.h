// Wallpaper test material: pictures whose pixels name themselves, bitmap files and wallpaper
// libraries written into a scratch folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "plimo/platform/dib.h"
#include "plimo/platform/file_io.h"
#include "plimo/platform/resource_module.h"
#include "plimo/platform/surface.h"

namespace plimo::render::testing {

using Bytes = std::vector<uint8_t>;

// A w x h picture whose pixel (x, y) is tag * 65536 + y * 256 + x (each taken modulo 256).
inline platform::Surface TaggedPicture(int32_t w, int32_t h, uint32_t tag) {
  platform::Surface s(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      s.Set(x, y, 0xFF000000u | (tag & 0xFFu) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>(x & 0xFF));
    }
  }
  return s;
}

// The packed DIB (no file header) of a surface, as a bitmap resource stores it.
inline Bytes PackedDibOf(const platform::Surface& s) {
  const Bytes file = platform::EncodeBmpFile24(s);
  return Bytes(file.begin() + 14, file.end());
}

class ScratchFolder {
 public:
  ScratchFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("plimo_wall_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string p = (path_ / name).string();
    platform::ReplaceFileAtomically(p, bytes);
    return p;
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A wallpaper library: the signature, texts, base and count, and pictures by id.
struct LibrarySpec {
  std::map<uint16_t, std::string> strings;
  std::map<uint16_t, platform::Surface> bitmaps;
};

inline LibrarySpec Library(int32_t base, int32_t count, bool masks, bool texts) {
  LibrarySpec spec;
  spec.strings[1] = "PLIMO BitMap Library";
  if (texts) spec.strings[2] = "Test pictures. ";
  spec.strings[102] = std::to_string(base);
  spec.strings[103] = std::to_string(count);
  for (int32_t k = 0; k < count; ++k) {
    const auto id = static_cast<uint16_t>(base + 8 * k);
    spec.bitmaps[id] = TaggedPicture(20 + k, 10 + k, static_cast<uint32_t>(id));
    if (masks) spec.bitmaps[static_cast<uint16_t>(id + 1)] = platform::Surface(20 + k, 10 + k, 0xFFFFFFFFu);
    if (texts) spec.strings[static_cast<uint16_t>(id + 3)] = "picture " + std::to_string(id);
  }
  return spec;
}

inline Bytes ImageOf(const LibrarySpec& spec) {
  platform::ResourceContents contents;
  contents.strings = spec.strings;
  for (const auto& [id, surface] : spec.bitmaps) contents.bitmaps[id] = PackedDibOf(surface);
  return platform::SerializeResourceImage(contents);
}

}  // namespace plimo::render::testing
