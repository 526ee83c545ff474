// The program's own resources (plimo.rc), built into the program.
#pragma once

#include <cstdint>
#include <span>

#include "plimo/platform/resource_module.h"

namespace plimo::resources {

// Loaded on first use and kept for the life of the process. Tile strips and accelerators are
// always taken from here, whatever module is current.
const platform::ResourceModule& ProgramModule();

// The embedded container image.
std::span<const uint8_t> ProgramImage();

}  // namespace plimo::resources
