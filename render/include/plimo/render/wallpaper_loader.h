// Loading the wallpaper at a game start: a bitmap file, or one picture drawn at random from a
// wallpaper library, into the renderer's Wallpaper. Window-free; the texts feed About Bitmap.
#pragma once

#include <cstdint>
#include <string>

#include "plimo/engine/random.h"
#include "plimo/platform/dib.h"
#include "plimo/render/board_renderer.h"

namespace plimo::render {

// Results of ApWallLoadDLL.
enum WallLibraryResult : int32_t {
  kWallLibNotLoadable = 3,     // the file does not load as a resource container
  kWallLibNotUsable = 1,       // no signature, a string 4, no base or count, or a count of 0
  kWallLibPictureMissing = 2,  // the chosen picture does not load
  kWallLibPicture = -2,        // picture loaded, no mask
  kWallLibPictureAndMask = -3  // picture and mask loaded
};

// String ids of a wallpaper library.
inline constexpr uint16_t kWallLibSignatureId = 1;
inline constexpr uint16_t kWallLibTextId = 2;
inline constexpr uint16_t kWallLibRefuseId = 4;
inline constexpr uint16_t kWallLibBaseId = 102;
inline constexpr uint16_t kWallLibCountId = 103;
// Picture k of a library owns ids base + 8k (picture), + 1 (mask) and + 3 (text).
inline constexpr int32_t kWallLibIdsPerPicture = 8;

// WallMode values.
inline constexpr int32_t kWallModeNone = 0;
inline constexpr int32_t kWallModeAlways = 1;
inline constexpr int32_t kWallModeAtCompletion = 2;

// A decimal number as the C runtime's atoi reads it: leading blanks, an optional sign, digits up
// to the first other character, 0 when there are none. Saturates instead of overflowing.
int32_t AtoiValue(const std::string& text);

// A bitmap resource id as the platform takes it: the low 16 bits; 0 names no resource.
uint16_t ResourceIdOf(int64_t id);

class WallpaperLoader {
 public:
  // random is the game's generator: a library load draws one number from it.
  explicit WallpaperLoader(engine::Random& random) : random_(random) {}

  void SetTraceSink(TraceSink sink) { trace_ = std::move(sink); }

  // mode 1 loads fileName into wall: a bitmap file (kind 1), else, when the file is not a bitmap
  // file, a library (kind 2 or 3); any failure gives kind 0. Other modes give kind 0. Picture,
  // mask and size change only when a picture loads. Returns 0.
  int32_t ApWallLoad(int32_t mode, const std::string& fileName, Wallpaper& wall);

  // Opens path as a wallpaper library, draws one of its pictures and puts it (and its mask) into
  // wall; header receives the picture's size. Returns a WallLibraryResult. The previous current
  // resource module is in place again afterwards.
  int32_t ApWallLoadDLL(const std::string& path, Wallpaper& wall, platform::DibInfoHeader& header);

  // Why the last ApWallLoad in mode 1 gave kind 0: the LoadDibFile code, and when that was
  // "not a bitmap file", the ApWallLoadDLL result. Both 0 after a successful load.
  uint32_t LastDibError() const { return lastDibError_; }
  int32_t LastLibraryResult() const { return lastLibraryResult_; }

  // Texts of the last library opened: its string 2 and the chosen picture's string.
  const std::string& WallLibText() const { return wallLibText_; }
  const std::string& WallPicText() const { return wallPicText_; }

 private:
  void Trace(std::string_view line) const {
    if (trace_) trace_(line, kTraceMethodLevel);
  }

  engine::Random& random_;
  TraceSink trace_;
  uint32_t lastDibError_ = 0;
  int32_t lastLibraryResult_ = 0;
  std::string wallLibText_;
  std::string wallPicText_;
};

// The About Bitmap text: both library texts run together, or noInformation when both are empty.
std::string AboutBitmapText(const std::string& wallLibText, const std::string& wallPicText,
                            const std::string& noInformation);

}  // namespace plimo::render
