/*
 * Builds bitmap files and packed DIBs byte by byte from a BmpSpec and checks what DecodeBmpFile,
 * DecodePackedDib and DecodePackedDibArea make of them. A spec lists a palette index or raw stored
 * value per pixel, top row first. InfoPart writes the header, masks and colour table, PixelRows
 * writes the padded rows in stored order, and WithFileHeader or PackedDib joins them. ExpectPixels
 * then compares the decoded surface with the spec: palette pictures are read through the palette,
 * deeper ones as opaque raw values. Further tests cover 16- and 32-bit fields, run-length streams,
 * partial decoding, refusal codes, and every truncation and single-byte corruption of a few
 * samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "plimo/platform/dib.h"
#include "plimo/platform/win_error.h"

namespace plimo::platform {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, as every field of a bitmap header is stored: 0x1234 becomes 0x34, 0x12.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFFu);
  Put16(b, v >> 16);
}
// Overwrites four bytes at an offset that must already exist, so a test can patch one header field
// of a finished file.
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// What a test bitmap holds: per pixel (top row first) a palette index or a raw stored value.
struct BmpSpec {
  // 12 selects the short core header with 16-bit sizes and three-byte colours; any other value
  // takes the 40-byte layout in InfoPart.
  uint32_t headerSize = 40;
  uint16_t bpp = 8;
  int32_t width = 5;
  int32_t height = 3;
  bool topDown = false;
  std::vector<Pixel> palette;     // written as blue, green, red (, 0)
  std::vector<uint32_t> values;   // width * height, top row first
  uint32_t compression = kBiRgb;
  std::vector<uint32_t> masks;    // with bit fields
  // Written into the header's colour-count field; ShortColourTableFromClrUsed sets it to shorten
  // the table.
  uint32_t clrUsed = 0;
};

Bytes PixelRows(const BmpSpec& s) {
  // Each row is padded to a multiple of four bytes. Width 5 at 4 bpp is 20 bits, and (20 + 31) /
  // 32 * 4 = 4 bytes; width 33 at 24 bpp is 792 bits, which gives 100 bytes.
  const size_t stride = (static_cast<size_t>(s.width) * s.bpp + 31) / 32 * 4;
  Bytes out;
  for (int32_t r = 0; r < s.height; ++r) {
    // Bottom-up pictures store the bottom row first, so stored row r holds spec row height - 1 -
    // r.
    const int32_t y = s.topDown ? r : s.height - 1 - r;
    Bytes row(stride, 0);
    for (int32_t x = 0; x < s.width; ++x) {
      const uint32_t v = s.values[static_cast<size_t>(y * s.width + x)];
      const size_t bit = static_cast<size_t>(x) * s.bpp;
      if (s.bpp < 8) {
        // Packed depths fill each byte from its high bits. At 4 bpp, pixel 1 starts at bit 4 and
        // shifts by 8 - 4 - 4 = 0 into the low nibble; at 1 bpp, pixel 0 shifts by 7 into the top
        // bit.
        row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (v << (8 - s.bpp - bit % 8)));
      } else {
        // Wider pixels are stored low byte first, bpp / 8 bytes each; a 16-bit 0x7C10 becomes
        // 0x10, 0x7C.
        for (int i = 0; i < s.bpp / 8; ++i) row[bit / 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Information header, masks and colour table.
Bytes InfoPart(const BmpSpec& s) {
  Bytes b;
  Put32(b, s.headerSize);
  // The core header keeps only width, height, planes and bit count, each 16 bits; topDown and
  // compression are not written here.
  if (s.headerSize == 12) {
    Put16(b, static_cast<uint32_t>(s.width));
    Put16(b, static_cast<uint32_t>(s.height));
    Put16(b, 1);
    Put16(b, s.bpp);
  } else {
    Put32(b, static_cast<uint32_t>(s.width));
    // A top-down picture is marked by a negative height.
    Put32(b, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
    Put16(b, 1);
    Put16(b, s.bpp);
    Put32(b, s.compression);
    // Image size and both resolutions, left zero; the colour count and the important-colour count
    // follow.
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    Put32(b, s.clrUsed);
    Put32(b, 0);
    // Bit-field masks go straight after the 40-byte header, before any colour table.
    for (uint32_t m : s.masks) Put32(b, m);
  }
  for (Pixel p : s.palette) {
    b.push_back(static_cast<uint8_t>(p));
    b.push_back(static_cast<uint8_t>(p >> 8));
    b.push_back(static_cast<uint8_t>(p >> 16));
    // Only the 40-byte header gives each colour a fourth, zero byte; the core header uses three.
    if (s.headerSize == 40) b.push_back(0);
  }
  return b;
}

// A bitmap file: the 14-byte file header, then the info part and the pixel data.
Bytes WithFileHeader(const Bytes& info, const Bytes& pixels) {
  Bytes b{'B', 'M'};
  Put32(b, static_cast<uint32_t>(14 + info.size() + pixels.size()));
  Put32(b, 0);
  // The pixel offset points just past the colour table, where the pixel rows are placed.
  Put32(b, static_cast<uint32_t>(14 + info.size()));
  b.insert(b.end(), info.begin(), info.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

Bytes BmpFile(const BmpSpec& s) { return WithFileHeader(InfoPart(s), PixelRows(s)); }

Bytes PackedDib(const BmpSpec& s) {
  // A packed DIB has no file header and so no pixel offset; its pixels follow the colour table
  // directly.
  Bytes b = InfoPart(s);
  const Bytes pixels = PixelRows(s);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

std::vector<Pixel> Palette(int n) {
  std::vector<Pixel> p;
  // Colour i is red i*7+1, green 255-i and blue i*3, each cut to eight bits. The green channel
  // alone keeps all 256 colours distinct, so a wrong index shows as a wrong colour.
  for (int i = 0; i < n; ++i) p.push_back(PixelFromRgb(static_cast<uint8_t>(i * 7 + 1), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)));
  return p;
}

// A palette picture whose pixel (x, y) uses colour (x + 2y) mod n.
BmpSpec Indexed(uint32_t headerSize, uint16_t bpp, int32_t w, int32_t h, bool topDown) {
  BmpSpec s;
  s.headerSize = headerSize;
  s.bpp = bpp;
  s.width = w;
  s.height = h;
  s.topDown = topDown;
  // The full table for the depth, with 2, 16 or 256 colours, so every index (x + 2y) mod n has a
  // colour.
  const int n = 1 << bpp;
  s.palette = Palette(n);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) s.values.push_back(static_cast<uint32_t>((x + 2 * y) % n));
  }
  return s;
}

Pixel TrueColour(int32_t x, int32_t y) {
  // The channels depend on both x and y and are cut to eight bits, so a swapped row or column
  // shows up as a wrong pixel.
  return PixelFromRgb(static_cast<uint8_t>(40 * x + 3), static_cast<uint8_t>(50 * y + 5), static_cast<uint8_t>(x * y + 9));
}

BmpSpec TrueColourSpec(uint32_t headerSize, uint16_t bpp, int32_t w, int32_t h, bool topDown) {
  BmpSpec s;
  s.headerSize = headerSize;
  s.bpp = bpp;
  s.width = w;
  s.height = h;
  s.topDown = topDown;
  for (int32_t y = 0; y < h; ++y) {
    // Only the low 24 bits are kept, so a 32-bit pixel is stored with a zero top byte;
    // ExpectPixels adds full alpha back.
    for (int32_t x = 0; x < w; ++x) s.values.push_back(TrueColour(x, y) & 0x00FFFFFFu);
  }
  return s;
}

void ExpectPixels(const DibImage& img, const BmpSpec& s, const std::string& name) {
  ASSERT_TRUE(img.Ok()) << name << ": " << img.message;
  ASSERT_EQ(img.surface.Width(), s.width) << name;
  ASSERT_EQ(img.surface.Height(), s.height) << name;
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) {
      const uint32_t v = s.values[static_cast<size_t>(y * s.width + x)];
      // Palette pictures are compared through the palette; deeper ones are compared with the
      // stored value made opaque, as fits 24- and 32-bit pictures without masks.
      const Pixel want = s.bpp <= 8 ? s.palette[v] : (0xFF000000u | v);
      ASSERT_EQ(img.surface.At(x, y), want) << name << " at " << x << "," << y;
    }
  }
}

TEST(DibDecode, EveryDepthHeaderAndRowOrder) {
  struct Case { uint32_t header; uint16_t bpp; bool topDown; };
  const Case cases[] = {
      {12, 1, false}, {12, 4, false}, {12, 8, false}, {12, 24, false},
      {40, 1, false}, {40, 4, false}, {40, 8, false}, {40, 24, false}, {40, 32, false},
      {40, 1, true},  {40, 4, true},  {40, 8, true},  {40, 24, true},  {40, 32, true},
  };
  for (const auto& c : cases) {
    // Widths that leave partial bytes and row padding, and one of whole bytes only.
    for (int32_t w : {1, 5, 8, 9, 33}) {
      // Depths up to 8 get palette data and 24 and 32 bpp get raw colours; every picture is three
      // rows high.
      const BmpSpec s = c.bpp <= 8 ? Indexed(c.header, c.bpp, w, 3, c.topDown) : TrueColourSpec(c.header, c.bpp, w, 3, c.topDown);
      const std::string name = std::to_string(c.header) + "-byte header, " + std::to_string(c.bpp) + " bpp, width " +
                               std::to_string(w) + (c.topDown ? ", top-down" : ", bottom-up");
      const DibImage file = DecodeBmpFile(BmpFile(s));
      ExpectPixels(file, s, "file " + name);
      // The returned header is in 40-byte form, even for the inputs written with the 12-byte core
      // header.
      EXPECT_EQ(file.header.biSize, 40u);
      EXPECT_EQ(file.header.biWidth, w);
      // The header keeps the sign of the stored height, while the surface still has 3 rows, top
      // row first.
      EXPECT_EQ(file.header.biHeight, c.topDown ? -3 : 3) << "height as stored";
      EXPECT_EQ(file.header.biBitCount, c.bpp);
      ExpectPixels(DecodePackedDib(PackedDib(s)), s, "packed " + name);
    }
  }
}

TEST(DibDecode, SixteenBitsAndBitFields) {
  // 5-5-5 without masks: five bits widen to eight by repeating the top bits.
  BmpSpec s555;
  s555.bpp = 16;
  s555.width = 3;
  s555.height = 1;
  // Blue is bits 0-4, green bits 5-9 and red bits 10-14. Pixel 1 has red 31 and blue 16, and blue
  // 16 widens to 16 << 3 | 16 >> 2 = 0x84.
  s555.values = {0x7FFFu, 0x7C00u | 0x0010u, 0x03E0u | 0x0001u};
  const DibImage a = DecodeBmpFile(BmpFile(s555));
  ASSERT_TRUE(a.Ok()) << a.message;
  EXPECT_EQ(a.surface.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(a.surface.At(1, 0), 0xFFFF0084u);
  // Green 31 gives 0xFF, and blue 1 widens to 1 << 3 | 1 >> 2 = 8.
  EXPECT_EQ(a.surface.At(2, 0), 0xFF00FF08u);

  // 5-6-5 bit fields.
  BmpSpec s565 = s555;
  s565.compression = kBiBitfields;
  s565.masks = {0xF800u, 0x07E0u, 0x001Fu};
  // 0x0020 is green 1 out of six bits, which widens to 1 << 2 | 1 >> 4 = 4, hence 0x000400 below.
  s565.values = {0xF800u, 0x07E0u, 0x0020u};
  const DibImage b = DecodePackedDib(PackedDib(s565));
  ASSERT_TRUE(b.Ok()) << b.message;
  EXPECT_EQ(b.surface.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(b.surface.At(1, 0), 0xFF00FF00u);
  EXPECT_EQ(b.surface.At(2, 0), 0xFF000400u);

  // 32 bits with the channels in unusual places.
  BmpSpec s32 = s555;
  s32.bpp = 32;
  s32.compression = kBiBitfields;
  s32.masks = {0x000000FFu, 0xFF000000u, 0x00FF0000u};
  // 0x12345678 gives red 0x78 from the low byte, green 0x12 from the top byte and blue 0x34, so
  // the pixel is 0xFF781234.
  s32.values = {0x12345678u, 0x000000FFu, 0x00AB0000u};
  const DibImage c = DecodeBmpFile(BmpFile(s32));
  ASSERT_TRUE(c.Ok()) << c.message;
  EXPECT_EQ(c.surface.At(0, 0), 0xFF781234u);
  EXPECT_EQ(c.surface.At(1, 0), 0xFFFF0000u);
  EXPECT_EQ(c.surface.At(2, 0), 0xFF0000ABu);
}

TEST(DibDecode, ShortColourTableFromClrUsed) {
  // Three colours stored; the packed pixels follow them directly; index 3 has no colour: black.
  BmpSpec s = Indexed(40, 8, 4, 2, false);
  // Only three colours are written, and clrUsed says so; index 3 in the pixels points past the
  // table.
  s.palette.resize(3);
  s.clrUsed = 3;
  s.values = {0, 1, 2, 3, 2, 1, 0, 3};
  for (const Bytes& input : {BmpFile(s), PackedDib(s)}) {
    // A packed DIB starts with its header size 40, never 'B', so the first byte tells the two
    // inputs apart.
    const DibImage img = input[0] == 'B' ? DecodeBmpFile(input) : DecodePackedDib(input);
    ASSERT_TRUE(img.Ok()) << img.message;
    EXPECT_EQ(img.surface.At(1, 0), s.palette[1]);
    EXPECT_EQ(img.surface.At(2, 1), s.palette[0]);
    EXPECT_EQ(img.surface.At(3, 0), 0xFF000000u);
  }
}

TEST(DibDecode, RefusesBadInputWithItsCode) {
  const Bytes good8 = BmpFile(Indexed(40, 8, 4, 2, false));
  // Both helpers copy the input and patch one field at a byte offset, so each case changes one
  // thing.
  const auto with = [](Bytes b, size_t at, uint32_t v) { Set32(b, at, v); return b; };
  const auto with16 = [](Bytes b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
    return b;
  };
  Bytes notBm = good8;
  notBm[1] = 'X';
  // An 8-bit picture with a 12-byte header needs 26 + 768 bytes for its colour table.
  Bytes core8(26 + 767, 0);
  core8[0] = 'B';
  core8[1] = 'M';
  // Header size 12 goes at offset 14, then 16-bit width 1, height 1, planes 1 and 8 bits per pixel
  // at offsets 18, 20, 22 and 24. The 767 zero bytes after offset 26 are one short of 256
  // three-byte colours.
  Set32(core8, 14, 12);
  core8[18] = 1;
  core8[20] = 1;
  core8[22] = 1;
  core8[24] = 8;
  Bytes core16 = BmpFile(TrueColourSpec(12, 24, 2, 2, false));
  // Offset 24 is the core header's bit count; the rest is a valid 24-bit file, and the case
  // expects 16 bpp to be refused in a core header.
  core16[24] = 16;

  struct Case { const char* name; Bytes input; uint32_t want; };
  // The cases patch these file offsets: 10 pixel offset, 14 header size, 18 width, 22 height, 28
  // bit count, 30 compression and 46 colour count. In a file the pixel offset places the pixels,
  // so a huge colour count on a 24-bit picture is still accepted with code 0. Sizes too big for a
  // surface, including a height of 0x80000000, give kErrorNotEnoughMemory.
  const Case cases[] = {
      {"empty", {}, kDibTooShort},
      {"25 bytes", Bytes(good8.begin(), good8.begin() + 25), kDibTooShort},
      {"no BM", notBm, kDibNotBitmap},
      {"header of 108 bytes", with(good8, 14, 108), kDibBadHeader},
      {"header of 0 bytes", with(good8, 14, 0), kDibBadHeader},
      {"12-byte header, 16 bpp", core16, kDibBadHeader},
      {"12-byte header, colour table one byte short", core8, kDibTooShort},
      {"40-byte header cut short", Bytes(good8.begin(), good8.begin() + 40), kDibTooShort},
      {"run-length 8 at 4 bpp", with(BmpFile(Indexed(40, 4, 4, 2, false)), 30, kBiRle8), kErrorInvalidParameter},
      {"run-length 4 at 8 bpp", with(good8, 30, kBiRle4), kErrorInvalidParameter},
      {"run-length stored top-down", with(with(good8, 30, kBiRle8), 22, static_cast<uint32_t>(-2)), kErrorInvalidParameter},
      {"compression 4", with(good8, 30, 4), kErrorInvalidParameter},
      {"bit fields at 8 bpp", with(good8, 30, kBiBitfields), kErrorInvalidParameter},
      {"2 bits per pixel", with16(good8, 28, 2), kErrorInvalidParameter},
      {"zero width", with(good8, 18, 0), kErrorInvalidParameter},
      {"negative width", with(good8, 18, 0xFFFFFFFFu), kErrorInvalidParameter},
      {"zero height", with(good8, 22, 0), kErrorInvalidParameter},
      {"most negative height", with(good8, 22, 0x80000000u), kErrorNotEnoughMemory},
      {"huge width", with(good8, 18, 40000), kErrorNotEnoughMemory},
      {"too many pixels", with(with(good8, 18, 30000), 22, 30000), kErrorNotEnoughMemory},
      {"pixel offset past the end", with(good8, 10, 0xFFFFFFF0u), kDibTooShort},
      {"pixels cut short", Bytes(good8.begin(), good8.end() - 1), kDibTooShort},
      {"colour count beyond the input", with(BmpFile(TrueColourSpec(40, 24, 2, 2, false)), 46, 0xFFFFFFFFu), 0},
  };
  for (const auto& c : cases) {
    const DibImage img = DecodeBmpFile(c.input);
    EXPECT_EQ(img.error, c.want) << c.name << ": " << img.message;
    // A refused input never comes with a partly filled surface.
    if (c.want != 0) {
      EXPECT_TRUE(img.surface.Empty()) << c.name;
    }
  }
  // In a packed DIB the colour count moves the pixels, so a huge count is refused.
  Bytes packed = PackedDib(TrueColourSpec(40, 24, 2, 2, false));
  // Offset 32 is the colour count here: 46 less the 14-byte file header.
  Set32(packed, 32, 0xFFFFFFFFu);
  EXPECT_EQ(DecodePackedDib(packed).error, kDibTooShort);
  // Two bytes cannot hold even the four-byte header size.
  EXPECT_EQ(DecodePackedDib(Bytes{40, 0}).error, kDibTooShort);
}

// A run-length picture: header and colour table as for an uncompressed one, then the stream.
Bytes RunLengthFile(uint16_t bpp, int32_t w, int32_t h, const Bytes& stream) {
  BmpSpec s = Indexed(40, bpp, w, h, false);
  // Depth 8 gets run-length 8 and any other depth gets run-length 4, with the full palette of
  // Indexed. The spec's pixel values are never written; the stream takes their place.
  s.compression = bpp == 8 ? kBiRle8 : kBiRle4;
  return WithFileHeader(InfoPart(s), stream);
}

Bytes RunLengthDib(uint16_t bpp, int32_t w, int32_t h, const Bytes& stream) {
  const Bytes file = RunLengthFile(bpp, w, h, stream);
  // Drops the 14-byte file header, leaving header, colour table and stream as a packed DIB.
  return Bytes(file.begin() + 14, file.end());
}

TEST(DibDecode, RunLengthPictures) {
  constexpr int kSkipped = -1;  // left black
  struct Case {
    const char* name;
    uint16_t bpp;
    int32_t w, h;
    Bytes stream;
    std::vector<int> want;  // palette index per pixel, top row first; ignored when refused
    uint32_t error = 0;
  };
  // In the delta case, 1, 9 paints the bottom row's first pixel; then 0, 2, 2, 1 moves right by 2
  // and up by 1, to x = 3 of the middle row, where 6 is painted. In the row-end case, 5, 2 fits
  // only three pixels, and the rest is not carried over. A final end of line may end the stream
  // only on the last row; with two rows the same 0, 0 is refused as too short.
  const Case cases[] = {
      // Bottom row first: a run, an absolute run padded to a word, end of line; then the top row.
      {"8 bits: runs and absolute runs", 8, 5, 2,
       {2, 7, 0, 3, 1, 2, 3, 0, 0, 0, 5, 4, 0, 1},
       {4, 4, 4, 4, 4, 7, 7, 1, 2, 3}},
      {"8 bits: delta leaves pixels black", 8, 4, 3,
       {1, 9, 0, 2, 2, 1, 1, 6, 0, 1},
       {kSkipped, kSkipped, kSkipped, kSkipped, kSkipped, kSkipped, kSkipped, 6, 9, kSkipped, kSkipped, kSkipped}},
      {"8 bits: early end of bitmap", 8, 3, 2, {3, 1, 0, 1}, {kSkipped, kSkipped, kSkipped, 1, 1, 1}},
      {"8 bits: a run past the row's end is dropped", 8, 3, 2,
       {5, 2, 0, 0, 1, 3, 0, 1},
       {3, kSkipped, kSkipped, 2, 2, 2}},
      {"8 bits: the last end of line may end the stream", 8, 2, 1, {2, 6, 0, 0}, {6, 6}},
      // Four bits: a run alternates the two nibbles; an absolute run of 5 takes 3 bytes, padded to 4.
      {"4 bits: runs and absolute runs", 4, 8, 2,
       {3, 0x12, 0, 5, 0x34, 0x56, 0x70, 0x00, 0, 0, 8, 0xAB, 0, 1},
       {10, 11, 10, 11, 10, 11, 10, 11, 1, 2, 1, 3, 4, 5, 6, 7}},
      {"stream cut before its end", 8, 2, 2, {2, 1, 0, 0}, {}, kDibTooShort},
      {"absolute run cut short", 8, 4, 1, {0, 4, 1, 2}, {}, kDibTooShort},
      {"delta cut short", 8, 4, 1, {0, 2, 1}, {}, kDibTooShort},
      {"no stream at all", 8, 4, 1, {}, {}, kDibTooShort},
  };
  for (const auto& c : cases) {
    // The same Palette(1 << bpp) that RunLengthFile writes, used to turn wanted indices into
    // colours.
    const std::vector<Pixel> palette = Palette(1 << c.bpp);
    for (const bool file : {true, false}) {
      const std::string name = std::string(c.name) + (file ? ", file" : ", packed");
      const DibImage img = file ? DecodeBmpFile(RunLengthFile(c.bpp, c.w, c.h, c.stream))
                                : DecodePackedDib(RunLengthDib(c.bpp, c.w, c.h, c.stream));
      ASSERT_EQ(img.error, c.error) << name << ": " << img.message;
      if (c.error != 0) {
        EXPECT_TRUE(img.surface.Empty()) << name;
        continue;
      }
      ASSERT_EQ(img.surface.Width(), c.w) << name;
      ASSERT_EQ(img.surface.Height(), c.h) << name;
      for (int32_t y = 0; y < c.h; ++y) {
        for (int32_t x = 0; x < c.w; ++x) {
          const int index = c.want[static_cast<size_t>(y * c.w + x)];
          // Skipped pixels must come out opaque black.
          const Pixel want = index == kSkipped ? 0xFF000000u : palette[static_cast<size_t>(index)];
          EXPECT_EQ(img.surface.At(x, y), want) << name << " at " << x << "," << y;
        }
      }
    }
  }
}

// Decoding a part must give exactly that part of the whole: odd first columns of the packed
// depths, single columns, parts reaching past the picture, and a run-length picture.
TEST(DibDecode, AreaIsThatPartOfTheWhole) {
  struct Picture {
    std::string name;
    Bytes dib;
  };
  const std::vector<Picture> pictures = {
      {"1 bpp", PackedDib(Indexed(40, 1, 19, 5, false))},
      {"4 bpp", PackedDib(Indexed(40, 4, 19, 5, false))},
      {"4 bpp, top-down", PackedDib(Indexed(40, 4, 19, 5, true))},
      {"8 bpp", PackedDib(Indexed(40, 8, 19, 5, false))},
      {"24 bpp", PackedDib(TrueColourSpec(40, 24, 19, 5, false))},
      {"32 bpp, top-down", PackedDib(TrueColourSpec(40, 32, 19, 5, true))},
      {"4-bit runs", RunLengthDib(4, 8, 2, {3, 0x12, 0, 5, 0x34, 0x56, 0x70, 0x00, 0, 0, 8, 0xAB, 0, 1})},
  };
  // Parts starting at odd columns (3 and 5 fall mid-byte at 1 and 4 bpp), a single pixel, and
  // parts reaching past the right and bottom edges or above and left of the picture. One part lies
  // wholly outside at x = 30 and must still succeed, sized to the empty intersection.
  const Rect areas[] = {
      RectOfSize(0, 0, 19, 5), RectOfSize(3, 1, 7, 3), RectOfSize(4, 0, 8, 5), RectOfSize(5, 2, 1, 1),
      RectOfSize(15, 3, 10, 10), RectOfSize(-2, -1, 5, 3), RectOfSize(30, 0, 4, 4),
  };
  for (const Picture& p : pictures) {
    const DibImage whole = DecodePackedDib(p.dib);
    ASSERT_TRUE(whole.Ok()) << p.name;
    for (const Rect& area : areas) {
      const std::string name = p.name + " at " + std::to_string(area.left) + "," + std::to_string(area.top) + " " +
                               std::to_string(area.Width()) + "x" + std::to_string(area.Height());
      const DibImage part = DecodePackedDibArea(p.dib, area);
      ASSERT_TRUE(part.Ok()) << name << ": " << part.message;
      EXPECT_EQ(part.header.biWidth, whole.header.biWidth) << name;
      // The part is sized to the area clipped to the whole picture: the area 15,3 of 10 x 10 on a
      // 19 x 5 picture keeps 4 x 2 pixels.
      const Rect inside = Intersect(area, whole.surface.Bounds());
      ASSERT_EQ(part.surface.Width(), inside.Width()) << name;
      ASSERT_EQ(part.surface.Height(), inside.Height()) << name;
      for (int32_t y = 0; y < inside.Height(); ++y) {
        for (int32_t x = 0; x < inside.Width(); ++x) {
          // Pixel (x, y) of the part is pixel (inside.left + x, inside.top + y) of the whole.
          ASSERT_EQ(part.surface.At(x, y), whole.surface.At(inside.left + x, inside.top + y)) << name;
        }
      }
    }
  }
  // A damaged picture is refused with the code the whole decoder gives.
  Bytes cut = PackedDib(Indexed(40, 4, 19, 5, false));
  // Width 19 at 4 bpp stores 12-byte rows, so cutting 8 bytes leaves 4 bytes of the top row, which
  // is stored last. Those bytes still cover the area's two pixels, yet the area must be refused
  // just as the whole picture is.
  cut.resize(cut.size() - 8);
  EXPECT_EQ(DecodePackedDibArea(cut, RectOfSize(0, 0, 2, 1)).error, DecodePackedDib(cut).error);
  EXPECT_NE(DecodePackedDib(cut).error, 0u);
}

// A picture without row padding, so that every shortened copy lacks real pixel data.
std::vector<Bytes> SweepSamples() {
  // The rows take 4, 4, 12 and 4 bytes, so none needs padding: 8 bpp at width 4, 4 bpp at width 8,
  // 24 bpp at width 4 and 1 bpp at width 32. All but the last sample are files.
  return {BmpFile(Indexed(40, 8, 4, 3, false)), BmpFile(Indexed(12, 4, 8, 2, false)),
          BmpFile(TrueColourSpec(40, 24, 4, 2, true)), PackedDib(Indexed(40, 1, 32, 2, false))};
}

DibImage DecodeEither(const Bytes& b, bool file) { return file ? DecodeBmpFile(b) : DecodePackedDib(b); }

TEST(DibDecode, EveryTruncationIsRefused) {
  const auto samples = SweepSamples();
  for (size_t i = 0; i < samples.size(); ++i) {
    // Matches SweepSamples, where only the last sample is a packed DIB.
    const bool file = i + 1 < samples.size();
    ASSERT_TRUE(DecodeEither(samples[i], file).Ok()) << "sample " << i;
    // Every prefix, from empty to one byte short, must be refused with a code and no surface.
    for (size_t len = 0; len < samples[i].size(); ++len) {
      const Bytes cut(samples[i].begin(), samples[i].begin() + static_cast<std::ptrdiff_t>(len));
      const DibImage img = DecodeEither(cut, file);
      EXPECT_NE(img.error, 0u) << "sample " << i << " cut to " << len;
      EXPECT_TRUE(img.surface.Empty());
    }
  }
}

TEST(DibDecode, CorruptedBytesNeverBreakTheDecoder) {
  auto samples = SweepSamples();
  // A 4-bit run-length file of 7 x 3 is added in front, so the packed DIB stays last. Its stream
  // holds runs, two absolute runs, a delta and end-of-line codes.
  samples.insert(samples.begin(), RunLengthFile(4, 7, 3, {3, 0x12, 0, 5, 0x34, 0x56, 0x70, 0x00, 0, 2, 1, 1, 0, 0,
                                                          0, 3, 0x89, 0xA0, 0, 0, 0, 1}));
  for (size_t i = 0; i < samples.size(); ++i) {
    const bool file = i + 1 < samples.size();
    for (size_t at = 0; at < samples[i].size(); ++at) {
      // Each byte in turn takes four values at the edges of the signed and unsigned byte ranges.
      for (uint8_t v : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
        Bytes b = samples[i];
        b[at] = v;
        const DibImage img = DecodeEither(b, file);
        if (img.Ok()) {
          // Whatever was accepted is consistent with its header.
          EXPECT_EQ(img.surface.Width(), img.header.biWidth);
          EXPECT_EQ(img.surface.Height(), img.header.biHeight < 0 ? -img.header.biHeight : img.header.biHeight);
        } else {
          EXPECT_TRUE(img.surface.Empty());
          EXPECT_FALSE(img.message.empty());
        }
      }
    }
    // Several header bytes at once, so that sizes, offsets and counts go wrong together.
    std::mt19937 random(static_cast<unsigned>(i + 1));
    // The generator is seeded with the sample index, so a failing round repeats on every run.
    for (int round = 0; round < 3000; ++round) {
      Bytes b = samples[i];
      // The file header plus the 40-byte info header, or the info header alone for a packed DIB.
      const size_t headerEnd = std::min<size_t>(b.size(), file ? 54 : 40);
      for (int k = 0; k < 4; ++k) b[random() % headerEnd] = static_cast<uint8_t>(random());
      const DibImage img = DecodeEither(b, file);
      if (img.Ok()) {
        EXPECT_EQ(img.surface.Width(), img.header.biWidth);
      } else {
        EXPECT_TRUE(img.surface.Empty());
      }
    }
  }
}

}  // namespace
}  // namespace plimo::platform
