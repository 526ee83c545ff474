// The pictures of the wallpaper library, each drawn from code at the largest board size.
#pragma once

#include <string>
#include <vector>

#include "paint.h"

namespace wallart {

inline constexpr int kWidth = 1152;   // the board at its largest tile size
inline constexpr int kHeight = 640;

struct Picture {
  std::string name;          // file name of the preview
  std::string text;          // description shown by About Bitmap
  Canvas canvas;
  std::vector<uint8_t> mask;  // empty, or one value per pixel: 1 shows the picture, 0 the background
};

std::vector<Picture> DrawAllPictures();

}  // namespace wallart
