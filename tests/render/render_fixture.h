// Shared pieces of the renderer tests: a game stand-in and strips whose pixels name themselves.
#pragma once

#include <functional>

#include "plimo/render/board_renderer.h"

namespace plimo::render::testing {

// Every strip pixel encodes its picture, row and position inside the picture.
struct StripPixel {
  int face, highlight, px, py;
  friend bool operator==(const StripPixel&, const StripPixel&) = default;
};
// Bits 0-5 hold px, bits 6-11 hold py, bit 12 holds the highlight row, and bits 13-19 hold the
// face, with full alpha on top. Face 2, highlighted, at (3, 4) encodes as 0xFF005103. Pictures
// must therefore be at most 64 pixels wide and high.
inline Pixel EncodeStripPixel(int face, int highlight, int px, int py) {
  return 0xFF000000u | static_cast<uint32_t>(face << 13 | highlight << 12 | py << 6 | px);
}
// This inverts EncodeStripPixel. The masks limit the face to 0..127 and px and py to 0..63.
inline StripPixel DecodeStripPixel(Pixel p) {
  return {static_cast<int>((p >> 13) & 0x7F), static_cast<int>((p >> 12) & 1), static_cast<int>(p & 0x3F),
          static_cast<int>((p >> 6) & 0x3F)};
}

// The pictures sit side by side, so face f starts at x = f * pic.w. Row 0 holds the plain pictures
// and row 1 the highlighted ones. Every pixel records where it came from, so a drawn board shows
// which picture and offset was used.
inline Surface MakeStrip(int32_t tileSet) {
  const PictureSize pic = PictureSizeOf(tileSet);
  Surface s(kStripPictures * pic.w, 2 * pic.h);
  for (int h = 0; h < 2; ++h) {
    for (int f = 0; f < kStripPictures; ++f) {
      for (int py = 0; py < pic.h; ++py) {
        for (int px = 0; px < pic.w; ++px) s.Set(f * pic.w + px, h * pic.h + py, EncodeStripPixel(f, h, px, py));
      }
    }
  }
  return s;
}

inline TileStrips MakeStrips() { return {MakeStrip(kTypeI), MakeStrip(kTypeII)}; }

inline bool SamePixels(const Surface& a, const Surface& b) {
  // Surfaces of different sizes are never equal. Otherwise every pixel is compared, stopping at
  // the first difference.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

// A model whose board data and state the tests set directly. LineClear records each call so tests
// can check when the renderer clears a line.
class FakeModel : public BoardModel {
 public:
  FakeModel() {
    // The sorted layout with upright faces.
    for (int row = 0; row < engine::kRows; ++row) {
      for (int col = 0; col < engine::kCols; ++col) {
        data.Board[static_cast<size_t>(engine::CellIndex(col, row))] = engine::SortedPaiId(col, row);
      }
    }
    for (int id = 0; id < engine::kTiles; ++id) data.FaceOf[static_cast<size_t>(id)] = engine::KindOf[static_cast<size_t>(id)];
  }
  const engine::BoardData& Data() const override { return data; }
  engine::GameState State() const override { return state; }
  void LineClear() override {
    ++lineClears;
    // The hook runs before the state becomes Ready, so it sees the state that was in force when
    // the renderer called.
    if (onLineClear) onLineClear();
    state = engine::GameState::Ready;
  }

  // This goes from the cell to its tile id and then to that tile's face. It assumes the cell holds
  // a tile.
  int32_t FaceAt(int col, int row) const {
    return data.FaceOf[static_cast<size_t>(data.Board[static_cast<size_t>(engine::CellIndex(col, row))])];
  }

  engine::BoardData data;
  engine::GameState state = engine::GameState::Idle;
  int lineClears = 0;
  std::function<void()> onLineClear;
};

// The status line height, passed to each renderer and added to the client height below.
inline constexpr int32_t kStatus = 20;

// Client size (status line included) at which the given level is just chosen.
inline int32_t ClientWFor(int level) { return TileMetrics[static_cast<size_t>(level)].MinW; }
// Only the height gains kStatus, since the status line takes vertical space alone.
inline int32_t ClientHFor(int level) { return TileMetrics[static_cast<size_t>(level)].MinH + kStatus; }

}  // namespace plimo::render::testing
