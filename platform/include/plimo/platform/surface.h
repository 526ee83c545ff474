// Window-free 32-bit raster images.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace plimo::platform {

// A rectangle in the Windows convention: right and bottom are exclusive.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr bool Empty() const { return right <= left || bottom <= top; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect RectOfSize(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {x, y, x + width, y + height};
}
// The common part of two rectangles, empty (all zero) when they do not overlap.
Rect Intersect(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty rectangle adds nothing.
Rect Union(const Rect& a, const Rect& b);

// A pixel is one uint32 holding 0xAARRGGBB; alpha is always 0xFF.
using Pixel = uint32_t;

// Colour references are 0x00BBGGRR.
constexpr Pixel PixelFromColorRef(uint32_t colorRef) {
  const uint32_t r = colorRef & 0xFFu;
  const uint32_t g = (colorRef >> 8) & 0xFFu;
  const uint32_t b = (colorRef >> 16) & 0xFFu;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
constexpr uint32_t ColorRefFromPixel(Pixel p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
constexpr Pixel PixelFromRgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

// Pixels are stored top row first, each row StridePixels() apart, as native uint32 values
// 0xFFRRGGBB. That is the memory layout of QImage::Format_RGB32, so the front end can wrap
// Bytes() with QImage(Bytes(), Width(), Height(), StrideBytes(), QImage::Format_RGB32)
// without copying, as long as the surface is neither resized nor destroyed meanwhile.
class Surface {
 public:
  Surface() = default;
  // Opaque black, or fill when given. Negative sizes give an empty surface.
  Surface(int32_t width, int32_t height, Pixel fill = 0xFF000000u);
  // Pixels left as the allocator gives them, for a caller that writes every pixel before any is
  // read (a decoder, a buffer drawn cell by cell): a large surface is then written once, not twice.
  static Surface Unfilled(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t StridePixels() const { return width_; }
  int32_t StrideBytes() const { return width_ * 4; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

  Pixel* Row(int32_t y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  const Pixel* Row(int32_t y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  Pixel* Data() { return pixels_.data(); }
  const Pixel* Data() const { return pixels_.data(); }
  const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(pixels_.data()); }

  // Checked access for tests and tools: outside the surface reads 0 and writes nothing.
  Pixel At(int32_t x, int32_t y) const;
  void Set(int32_t x, int32_t y, Pixel p);

 private:
  // Sizing the vector leaves pixels unwritten: every constructor writes them itself, or
  // deliberately not (Unfilled).
  template <typename T>
  struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };

  void Allocate(int32_t width, int32_t height);

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<Pixel, UninitialisedAllocator<Pixel>> pixels_;
};

}  // namespace plimo::platform
