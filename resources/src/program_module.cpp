/*
 * Gives access to resources embedded in the program: the main container image as raw bytes, and a
 * module loaded from it once per process. It also provides the finer tile strips, each read from
 * its own small container only when asked for.
 */
#include "plimo/resources/program_module.h"

#include <cstddef>

#include "plimo/resources/resource_ids.h"

namespace plimo::resources {
namespace generated {
extern const unsigned char kProgramImage[];
extern const std::size_t kProgramImageSize;
extern const unsigned char kStrip207[], kStrip208[], kStrip307[], kStrip308[], kStrip407[], kStrip408[];
extern const std::size_t kStrip207Size, kStrip208Size, kStrip307Size, kStrip308Size, kStrip407Size, kStrip408Size;
}  // namespace generated

std::span<const uint8_t> ProgramImage() { return {generated::kProgramImage, generated::kProgramImageSize}; }

const platform::ResourceModule& ProgramModule() {
  // The program's own resources are one of the process-wide objects the design names.
  static const platform::ResourceModule module = [] {
    platform::ResourceModule m;
    m.LoadImage(ProgramImage());  // checked by the build's own tests; an empty module otherwise
    return m;
  }();
  return module;
}

std::optional<std::vector<uint8_t>> LoadFineStrip(int scale, bool small) {
  namespace g = generated;
  std::span<const uint8_t> image;
  switch (scale) {
    case 2:
      // Scale 2 for the small strip reads kStrip208 and later asks for BitmapTilesFine(2, true),
      // which is 200 + 108 - 100 = 208.
      image = small ? std::span(g::kStrip208, g::kStrip208Size) : std::span(g::kStrip207, g::kStrip207Size);
      break;
    case 3:
      image = small ? std::span(g::kStrip308, g::kStrip308Size) : std::span(g::kStrip307, g::kStrip307Size);
      break;
    case 4:
      image = small ? std::span(g::kStrip408, g::kStrip408Size) : std::span(g::kStrip407, g::kStrip407Size);
      break;
    default:
      return std::nullopt;
  }
  // The module is local, so each call loads its container afresh and keeps nothing.
  platform::ResourceModule module;
  if (module.LoadImage(image) != 0) return std::nullopt;
  return module.LoadBitmap(BitmapTilesFine(scale, small));
}

}  // namespace plimo::resources
