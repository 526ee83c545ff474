// A small floating-point painter for the wallpaper pictures: colours, value noise, soft shapes,
// and conversion to the packed bitmaps a resource container stores.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace wallart {

struct Rgb {
  float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
// 0xRRGGBB to a colour.
inline Rgb Hex(uint32_t v) {
  return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
          static_cast<float>(v & 0xFF) / 255.0f};
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

constexpr float kPi = 3.14159265358979f;

// Deterministic pseudo-random numbers, so every build draws the same pictures.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 1u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  float Range(float a, float b) { return a + (b - a) * Uniform(); }

 private:
  uint32_t s_;
};

// Smooth value noise in 0..1 and its sum over octaves.
float Noise(float x, float y, uint32_t seed);
float Fbm(float x, float y, uint32_t seed, int octaves = 5);

class Canvas {
 public:
  Canvas(int w, int h, Rgb fill = {}) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
  int W() const { return w_; }
  int H() const { return h_; }
  Rgb& At(int x, int y) { return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)]; }
  const Rgb& At(int x, int y) const {
    return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
  }
  // Blends colour over (x, y) with coverage a (ignored outside the canvas).
  void Blend(int x, int y, Rgb colour, float a) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
    Rgb& p = At(x, y);
    p = Mix(p, colour, a > 1 ? 1 : a);
  }
  // Adds light around (cx, cy): a Gaussian blob of the given radius (one standard deviation).
  void Glow(float cx, float cy, float radius, Rgb colour);
  // Fills a soft-edged disc.
  void Disc(float cx, float cy, float radius, Rgb colour, float alpha = 1.0f);

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

// A bottom-up 24-bit packed DIB (40-byte header, no colour table), ordered-dithered so that
// slow gradients show no steps.
std::vector<uint8_t> ToDib24(const Canvas& c);
// A bottom-up 1-bit packed DIB from a mask of 0 (black) and 1 (white) values.
std::vector<uint8_t> ToDib1(const std::vector<uint8_t>& mask, int w, int h);
// The same pictures as BMP files, for looking at them.
std::vector<uint8_t> BmpFileOf(const std::vector<uint8_t>& dib);

}  // namespace wallart
