/*
 * Implements the painter's hashed value noise and its octave sums, two shape fills for Canvas, and
 * the packing of pictures into bottom-up DIBs and BMP files. Noise hashes the four integer lattice
 * corners around a point and interpolates between them, and Fbm stacks several Noise layers. Glow
 * adds light and Disc blends over existing pixels; both visit only a square around the centre.
 * ToDib24 and ToDib1 build a 40-byte info header with Header, then fill the pixel rows. BmpFileOf
 * puts a 14-byte file header in front of either result, reading the colour count back from that
 * info header.
 */
#include "paint.h"

#include <algorithm>

namespace wallart {
namespace {

uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  // Mixes a lattice point and a seed into 32 bits; unsigned multiplication wraps, so negative
  // coordinates hash like any others.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Only the low 16 bits are used, giving a value from 0 to 1 inclusive for each lattice point.
float Lattice(int32_t x, int32_t y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

// Little-endian, as the bitmap headers require.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Lays out a BITMAPINFOHEADER: size 40, width, height, one plane, bit count, uncompressed (offset
// 16 stays zero), image size, two resolution fields and the colour-table count. The positive
// height marks the rows as bottom-up. The buffer also holds the colour table and the pixels, all
// zeroed, so the callers only write the non-zero bytes.
std::vector<uint8_t> Header(int w, int h, uint16_t bits, uint32_t colours, size_t pixelBytes) {
  std::vector<uint8_t> d(40 + 4 * colours + pixelBytes, 0);
  Put32(d, 0, 40);
  Put32(d, 4, static_cast<uint32_t>(w));
  Put32(d, 8, static_cast<uint32_t>(h));
  Put16(d, 12, 1);
  Put16(d, 14, bits);
  Put32(d, 20, static_cast<uint32_t>(pixelBytes));
  Put32(d, 24, 2835);
  Put32(d, 28, 2835);
  Put32(d, 32, colours);
  return d;
}

}  // namespace

float Noise(float x, float y, uint32_t seed) {
  // floor, not truncation, so negative inputs pick the correct cell: x = -0.25 gives fx = -1 and
  // tx = 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
  float tx = x - fx, ty = y - fy;
  // Smoothstep on the fractions, so the slope is zero at each lattice line and cell edges leave no
  // creases.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  const float c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  // Interpolates along x on the lower and upper rows, then along y between them; with corners and
  // weights in 0..1 the result stays in 0..1.
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Amplitudes halve each octave (0.5, 0.25, ...) and the sum is divided by their total, so the
// result stays in 0..1. octaves must be at least 1, because norm is the divisor.
float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // A different seed for each octave, and the 2.03 scale with its offsets, keep the octaves'
    // lattices from lining up.
    sum += amp * Noise(x, y, seed + static_cast<uint32_t>(i) * 101u);
    norm += amp;
    x = x * 2.03f + 17.1f;
    y = y * 2.03f + 9.7f;
    amp *= 0.5f;
  }
  return sum / norm;
}

void Canvas::Glow(float cx, float cy, float radius, Rgb colour) {
  // The Gaussian falls to about 0.002 at 3.5 standard deviations, so the square stops there;
  // radius 40 gives a half-width of 141 px.
  const int r = static_cast<int>(radius * 3.5f) + 1;
  for (int y = std::max(0, static_cast<int>(cy) - r); y < std::min(h_, static_cast<int>(cy) + r + 1); ++y) {
    for (int x = std::max(0, static_cast<int>(cx) - r); x < std::min(w_, static_cast<int>(cx) + r + 1); ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - cx) / radius, dy = (static_cast<float>(y) + 0.5f - cy) / radius;
      const float k = std::exp(-0.5f * (dx * dx + dy * dy));
      // Additive, so channels can pass 1; ToDib24 clamps them when quantising.
      At(x, y) = At(x, y) + colour * k;
    }
  }
}

void Canvas::Disc(float cx, float cy, float radius, Rgb colour, float alpha) {
  // The edge ramp runs one pixel past radius, so the square needs a two-pixel margin.
  const int r = static_cast<int>(radius) + 2;
  for (int y = std::max(0, static_cast<int>(cy) - r); y < std::min(h_, static_cast<int>(cy) + r + 1); ++y) {
    for (int x = std::max(0, static_cast<int>(cx) - r); x < std::min(w_, static_cast<int>(cx) + r + 1); ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      // Coverage is 1 well inside, 0.5 at exactly the radius and 0 one pixel outside, which
      // antialiases the rim.
      Blend(x, y, colour, alpha * Clamp01(radius - d + 0.5f));
    }
  }
}

std::vector<uint8_t> ToDib24(const Canvas& c) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, padded to 18.
  const size_t stride = (static_cast<size_t>(c.W()) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> d = Header(c.W(), c.H(), 24, 0, stride * static_cast<size_t>(c.H()));
  for (int y = 0; y < c.H(); ++y) {
    // Canvas row 0 goes to the last stored row, because the DIB is bottom-up.
    uint8_t* row = d.data() + 40 + stride * static_cast<size_t>(c.H() - 1 - y);
    for (int x = 0; x < c.W(); ++x) {
      // An ordered threshold from 1/32 to 31/32. Example: a value of 0.5 scales to 127.5, which
      // floors to 127 where the Bayer entry is 0 and to 128 where it is 15, so neighbouring pixels
      // average to the true level.
      const float dither = (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f;
      const Rgb& p = c.At(x, y);
      const auto q = [dither](float v) {
        return static_cast<uint8_t>(std::clamp(std::floor(v * 255.0f + dither), 0.0f, 255.0f));
      };
      // DIB pixels are stored blue, green, red.
      row[3 * x] = q(p.b);
      row[3 * x + 1] = q(p.g);
      row[3 * x + 2] = q(p.r);
    }
  }
  return d;
}

std::vector<uint8_t> ToDib1(const std::vector<uint8_t>& mask, int w, int h) {
  // One bit per pixel, padded to 32 bits: width 1152 gives 144 bytes per row.
  const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4;
  std::vector<uint8_t> d = Header(w, h, 1, 2, stride * static_cast<size_t>(h));
  // Colour-table entry 0 is black and entry 1 is white; the pixels start after the table, at byte
  // 48.
  Put32(d, 40, 0x000000);
  Put32(d, 44, 0xFFFFFF);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = d.data() + 48 + stride * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      // The mask is read top-down and row-major, one entry per pixel, so it must hold w*h values;
      // any non-zero value sets the bit, which shows white.
      if (mask[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] != 0) {
        // The leftmost pixel is the high bit: x = 0 sets 0x80 and x = 9 sets 0x40 in byte 1.
        row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
      }
    }
  }
  return d;
}

std::vector<uint8_t> BmpFileOf(const std::vector<uint8_t>& dib) {
  // Reads the colour-table count that Header wrote at offset 32 (low 16 bits only).
  const uint32_t colours = dib[32] | (dib[33] << 8);
  std::vector<uint8_t> f(14 + dib.size(), 0);
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 2, static_cast<uint32_t>(f.size()));
  // Offset to the pixels: 54 for the 24-bit DIB, and 62 for the 1-bit DIB with its two table
  // entries.
  Put32(f, 10, 14 + 40 + 4 * colours);
  std::copy(dib.begin(), dib.end(), f.begin() + 14);
  return f;
}

}  // namespace wallart
