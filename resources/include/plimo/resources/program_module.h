// The program's own resources (plimo.rc), built into the program.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plimo/platform/resource_module.h"

namespace plimo::resources {

// Loaded on first use and kept for the life of the process. Tile strips and accelerators are
// always taken from here, whatever module is current.
const platform::ResourceModule& ProgramModule();

// The embedded container image.
std::span<const uint8_t> ProgramImage();

// A tile strip drawn scale times finer (2, 3 or 4; resource BitmapTilesFine), as a packed DIB.
// Each lives in a small container of its own, read only by this call; empty for another scale.
std::optional<std::vector<uint8_t>> LoadFineStrip(int scale, bool small);

}  // namespace plimo::resources
