// Bitmap files in and out: the compiler stores DIBs, that is a bitmap file without its
// 14-byte file header.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plimo::rescomp {

// The DIB of a bitmap file with an info header of 40 bytes or more; false and a reason otherwise.
bool DibFromBmpFile(std::span<const uint8_t> file, std::vector<uint8_t>& dib, std::string& error);

// A bitmap file of the given size, 4 or 8 bits per pixel, drawn as cells of cellWidth pixels,
// each framed and filled with its own palette colour: a stand-in until the real pictures exist.
std::vector<uint8_t> MakePlaceholderBmp(int32_t width, int32_t height, uint16_t bitCount, int32_t cellWidth);

// C++ source defining `extern const unsigned char <symbol>[]` and `<symbol>Size` in namespace ns.
std::string EmbedAsCpp(std::span<const uint8_t> bytes, const std::string& ns, const std::string& symbol);

}  // namespace plimo::rescomp
