#include "plimo/resources/program_module.h"

#include <cstddef>

namespace plimo::resources {
namespace generated {
extern const unsigned char kProgramImage[];
extern const std::size_t kProgramImageSize;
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

}  // namespace plimo::resources
