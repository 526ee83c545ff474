#include "plimo/platform/dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "plimo/platform/raster.h"
#include "plimo/platform/win_error.h"

namespace plimo::platform {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kMinFileSize = 26;  // file header plus a 12-byte information header
constexpr Pixel kBlack = 0xFF000000u;

uint16_t Le16(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}
uint32_t Le32(std::span<const uint8_t> d, size_t at) {
  return uint32_t{d[at]} | (uint32_t{d[at + 1]} << 8) | (uint32_t{d[at + 2]} << 16) | (uint32_t{d[at + 3]} << 24);
}

// One colour channel of a bit-field pixel, widened or narrowed to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit Channel(uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::countr_one(m >> shift);
  }
  uint32_t Extract(uint32_t v) const {
    if (bits == 0) return 0;
    const uint32_t raw = (v & mask) >> shift;
    const uint32_t value = raw & ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u));
    if (bits >= 8) return value >> (bits - 8);
    return value * 255u / ((1u << bits) - 1u);
  }
};

// Everything the pixel decoder needs, gathered from the headers.
struct Layout {
  DibInfoHeader header;
  std::vector<Pixel> palette;
  bool bitfields = false;
  bool runLength = false;
  Channel red, green, blue;
  uint64_t tableEnd = 0;  // offset just after masks and colour table: the pixels of a packed DIB
};

DibImage Failure(uint32_t code, std::string message, const DibInfoHeader& header = {}) {
  DibImage img;
  img.error = code;
  img.message = std::move(message);
  img.header = header;
  return img;
}

bool Fits(uint64_t offset, uint64_t length, size_t size) { return offset <= size && length <= size - offset; }

// Reads the information header and colour table at `at`; returns 0 or an error in out.
uint32_t ReadHeaders(std::span<const uint8_t> d, size_t at, Layout& out, std::string& why) {
  if (!Fits(at, 4, d.size())) {
    why = "no information header";
    return kDibTooShort;
  }
  const uint32_t headerSize = Le32(d, at);
  DibInfoHeader& h = out.header;
  uint64_t tableEntries = 0;  // entries stored in the colour table
  uint64_t paletteEntries = 0;  // entries the pixels can use
  size_t entryBytes = 4;
  uint64_t tableStart = 0;
  if (headerSize == kCoreHeaderSize) {
    if (!Fits(at, kCoreHeaderSize, d.size())) {
      why = "information header cut short";
      return kDibTooShort;
    }
    h.biWidth = Le16(d, at + 4);
    h.biHeight = Le16(d, at + 6);
    h.biPlanes = Le16(d, at + 8);
    h.biBitCount = Le16(d, at + 10);
    const uint16_t bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
      why = "bit count " + std::to_string(bpp) + " not allowed with a 12-byte header";
      return kDibBadHeader;
    }
    tableEntries = paletteEntries = bpp <= 8 ? (uint64_t{1} << bpp) : 0;
    entryBytes = 3;
    tableStart = at + kCoreHeaderSize;
  } else if (headerSize == kInfoHeaderSize) {
    if (!Fits(at, kInfoHeaderSize, d.size())) {
      why = "information header cut short";
      return kDibTooShort;
    }
    h.biWidth = static_cast<int32_t>(Le32(d, at + 4));
    h.biHeight = static_cast<int32_t>(Le32(d, at + 8));
    h.biPlanes = Le16(d, at + 12);
    h.biBitCount = Le16(d, at + 14);
    h.biCompression = Le32(d, at + 16);
    h.biSizeImage = Le32(d, at + 20);
    h.biXPelsPerMeter = static_cast<int32_t>(Le32(d, at + 24));
    h.biYPelsPerMeter = static_cast<int32_t>(Le32(d, at + 28));
    h.biClrUsed = Le32(d, at + 32);
    h.biClrImportant = Le32(d, at + 36);
    const uint16_t bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
      why = "bit count " + std::to_string(bpp) + " not supported";
      return kErrorInvalidParameter;
    }
    if (h.biCompression == kBiBitfields) {
      if (bpp != 16 && bpp != 32) {
        why = "bit fields need 16 or 32 bits per pixel";
        return kErrorInvalidParameter;
      }
      if (!Fits(at + kInfoHeaderSize, 12, d.size())) {
        why = "colour masks cut short";
        return kDibTooShort;
      }
      out.bitfields = true;
      out.red = Channel(Le32(d, at + 40));
      out.green = Channel(Le32(d, at + 44));
      out.blue = Channel(Le32(d, at + 48));
    } else if (h.biCompression == kBiRle8 || h.biCompression == kBiRle4) {
      if (bpp != (h.biCompression == kBiRle8 ? 8 : 4)) {
        why = "run-length compression " + std::to_string(h.biCompression) + " at " + std::to_string(bpp) + " bpp";
        return kErrorInvalidParameter;
      }
      if (h.biHeight < 0) {
        why = "run-length pictures are stored bottom-up only";
        return kErrorInvalidParameter;
      }
      out.runLength = true;
    } else if (h.biCompression != kBiRgb) {
      why = "compression " + std::to_string(h.biCompression) + " not supported";
      return kErrorInvalidParameter;
    }
    tableStart = at + kInfoHeaderSize + (out.bitfields ? 12 : 0);
    if (bpp <= 8) {
      const uint64_t full = uint64_t{1} << bpp;
      tableEntries = h.biClrUsed != 0 ? h.biClrUsed : full;
      paletteEntries = tableEntries < full ? tableEntries : full;
    } else {
      tableEntries = h.biClrUsed;  // an optional table the pixels do not use
    }
  } else {
    why = "information header of " + std::to_string(headerSize) + " bytes";
    return kDibBadHeader;
  }

  if (!Fits(tableStart, paletteEntries * entryBytes, d.size())) {
    why = "colour table cut short";
    return kDibTooShort;
  }
  out.palette.resize(static_cast<size_t>(paletteEntries));
  for (size_t i = 0; i < out.palette.size(); ++i) {
    const size_t e = static_cast<size_t>(tableStart) + i * entryBytes;
    out.palette[i] = PixelFromRgb(d[e + 2], d[e + 1], d[e]);
  }
  out.tableEnd = tableStart + tableEntries * entryBytes;

  const int64_t width = h.biWidth;
  const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  if (width <= 0 || height == 0) {
    why = "empty or negative width, or zero height";
    return kErrorInvalidParameter;
  }
  if (width > kDibMaxSide || height > kDibMaxSide || width * height > kDibMaxPixels) {
    why = "picture too large";
    return kErrorNotEnoughMemory;
  }
  return 0;
}

Pixel PaletteColour(const std::vector<Pixel>& palette, uint32_t index) {
  return index < palette.size() ? palette[index] : kBlack;
}

// Colours of every index an indexed row can hold; indices past the colour table are black.
using IndexColours = std::array<Pixel, 256>;

IndexColours IndexColoursOf(const std::vector<Pixel>& palette) {
  IndexColours colours;
  colours.fill(kBlack);
  std::copy_n(palette.begin(), std::min(palette.size(), colours.size()), colours.begin());
  return colours;
}

// The two pixels of every byte of a 4-bit picture: the tile strips are of that kind, and decoding
// them a byte at a time instead of a nibble at a time is a good part of the game's start.
using PixelPair = std::array<Pixel, 2>;
using PairColours = std::array<PixelPair, 256>;

PairColours PairColoursOf(const IndexColours& colours) {
  PairColours pairs;
  for (size_t b = 0; b < pairs.size(); ++b) pairs[b] = {colours[b >> 4], colours[b & 0x0Fu]};
  return pairs;
}

// Decodes width pixels of a stored row from column first on.
void DecodeRow(const Layout& l, const IndexColours& colours, const PairColours& pairColours, const uint8_t* in,
               Pixel* out, int32_t first, int32_t width) {
  if (l.header.biBitCount >= 8) in += static_cast<size_t>(first) * (l.header.biBitCount / 8u);
  switch (l.header.biBitCount) {
    case 1:
      for (int32_t x = 0; x < width; ++x) {
        const int32_t at = first + x;
        out[x] = colours[(in[at >> 3] >> (7 - (at & 7))) & 1u];
      }
      break;
    case 4: {
      // Two pixels a byte, high nibble first; whole bytes go through the table of pixel pairs.
      const uint8_t* bytes = in + first / 2;
      int32_t x = 0;
      if (first % 2 != 0 && width > 0) out[x++] = colours[*bytes++ & 0x0Fu];
      const int32_t pairs = (width - x) / 2;
      for (int32_t i = 0; i < pairs; ++i) std::memcpy(out + x + 2 * i, pairColours[bytes[i]].data(), sizeof(PixelPair));
      x += 2 * pairs;
      if (x < width) out[x] = colours[bytes[pairs] >> 4];
      break;
    }
    case 8:
      for (int32_t x = 0; x < width; ++x) out[x] = colours[in[x]];
      break;
    case 16:
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = static_cast<uint32_t>(in[2 * x] | (in[2 * x + 1] << 8));
        if (l.bitfields) {
          out[x] = 0xFF000000u | (l.red.Extract(v) << 16) | (l.green.Extract(v) << 8) | l.blue.Extract(v);
        } else {
          const auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
          out[x] = 0xFF000000u | (five((v >> 10) & 31u) << 16) | (five((v >> 5) & 31u) << 8) | five(v & 31u);
        }
      }
      break;
    case 24:
      for (int32_t x = 0; x < width; ++x) out[x] = PixelFromRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
      break;
    case 32:
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = in + 4 * x;
        if (l.bitfields) {
          const uint32_t v = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
          out[x] = 0xFF000000u | (l.red.Extract(v) << 16) | (l.green.Extract(v) << 8) | l.blue.Extract(v);
        } else {
          out[x] = PixelFromRgb(p[2], p[1], p[0]);
        }
      }
      break;
    default:
      break;
  }
}

// Run-length pixels, bottom row first: (count, index) runs, and after a 0 an escape: end of
// line, end of picture, a skip (dx, dy) or an absolute run padded to a whole word. Skipped pixels
// stay black, as in a fresh bitmap; a run past the row's end is dropped rather than wrapped. The
// stream may stop after the last row's end of line; stopping earlier is a cut-short picture.
// put(x, line, index) receives every pixel inside the picture; line 0 is the bottom row.
// Returns false when the stream runs out of the input before the picture ends.
template <typename Put>
bool WalkRunLength(std::span<const uint8_t> d, const Layout& l, uint64_t pixelOffset, Put&& put) {
  const DibInfoHeader& h = l.header;
  const int32_t width = h.biWidth;
  const int32_t height = h.biHeight;
  const bool fourBits = h.biBitCount == 4;
  int32_t x = 0;
  int32_t line = 0;
  const auto emit = [&](uint32_t index) {
    if (x >= width) return;
    put(x, line, index);
    ++x;
  };
  const auto nibble = [](uint8_t byte, int i) { return (i & 1) ? byte & 0x0Fu : uint32_t{byte} >> 4; };
  uint64_t at = pixelOffset;
  while (line < height) {
    if (!Fits(at, 2, d.size())) return false;
    const uint8_t count = d[at];
    const uint8_t value = d[at + 1];
    at += 2;
    if (count > 0) {
      // Pixels past the row's end are dropped; no need to walk them.
      const int n = std::min<int>(count, width - x);
      for (int i = 0; i < n; ++i) emit(fourBits ? nibble(value, i) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++line;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (!Fits(at, 2, d.size())) return false;
      x = std::min(x + d[at], width);
      line += d[at + 1];
      at += 2;
    } else {
      const uint64_t bytes = fourBits ? (uint64_t{value} + 1) / 2 : value;
      if (!Fits(at, bytes, d.size())) return false;
      for (int i = 0; i < value && x < width; ++i) {
        emit(fourBits ? nibble(d[at + static_cast<uint64_t>(i / 2)], i) : d[at + static_cast<uint64_t>(i)]);
      }
      at += (bytes + 1) / 2 * 2;
    }
  }
  return true;
}

// Only for a stream already walked to its end by PixelsPresent: a stream that ends too early or
// lies outside the input is refused before anything is allocated for the pixels it declares.
DibImage DecodeRunLength(std::span<const uint8_t> d, const Layout& l, uint64_t pixelOffset) {
  const DibInfoHeader& h = l.header;
  DibImage img;
  img.header = h;
  img.surface = Surface(h.biWidth, h.biHeight);
  const int32_t bottom = h.biHeight - 1;
  WalkRunLength(d, l, pixelOffset, [&](int32_t x, int32_t line, uint32_t index) {
    img.surface.Row(bottom - line)[x] = PaletteColour(l.palette, index);
  });
  return img;
}

// Whether the input holds every byte the pixels need; nothing is allocated for them.
bool PixelsPresent(std::span<const uint8_t> d, const Layout& l, uint64_t pixelOffset) {
  if (l.runLength) return WalkRunLength(d, l, pixelOffset, [](int32_t, int32_t, uint32_t) {});
  const DibInfoHeader& h = l.header;
  const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
  const uint64_t rowBits = uint64_t(h.biWidth) * h.biBitCount;
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  // The last row need not carry its padding.
  const uint64_t needed = stride * uint64_t(height - 1) + (rowBits + 7) / 8;
  return Fits(pixelOffset, needed, d.size());
}

int32_t RowsOf(const DibInfoHeader& h) {
  return static_cast<int32_t>(h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight});
}

// What the rows of an indexed picture are decoded with, made once per picture.
struct ColourTables {
  IndexColours colours;
  PairColours pairs;
};

ColourTables TablesOf(const Layout& l) {
  ColourTables t;
  t.colours = IndexColoursOf(l.palette);
  if (l.header.biBitCount == 4) t.pairs = PairColoursOf(t.colours);
  return t;
}

// The pixels inside area (top row first; the caller clips it to the picture), of a picture whose
// pixels PixelsPresent has found complete. Rows and columns outside area are not decoded at
// all, except in a run-length picture, which is decoded whole.
DibImage DecodeArea(std::span<const uint8_t> d, const Layout& l, uint64_t pixelOffset, const Rect& area,
                    const ColourTables& tables) {
  const DibInfoHeader& h = l.header;
  const int32_t height = RowsOf(h);
  if (l.runLength) {
    DibImage whole = DecodeRunLength(d, l, pixelOffset);
    if (area == whole.surface.Bounds()) return whole;
    DibImage part;
    part.header = h;
    part.surface = Surface::Unfilled(area.Width(), area.Height());
    Blit(part.surface, 0, 0, whole.surface, area);
    return part;
  }
  const bool topDown = h.biHeight < 0;
  const uint64_t stride = (uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  DibImage img;
  img.header = h;
  // Every pixel of every row is decoded below, so none needs a colour first.
  img.surface = Surface::Unfilled(area.Width(), area.Height());
  for (int32_t r = area.top; r < area.bottom; ++r) {
    const uint64_t stored = uint64_t(topDown ? r : height - 1 - r);
    const uint8_t* in = d.data() + pixelOffset + stride * stored;
    DecodeRow(l, tables.colours, tables.pairs, in, img.surface.Row(r - area.top), area.left, area.Width());
  }
  return img;
}

DibImage CutShort(const Layout& l) {
  return Failure(kDibTooShort,
                 l.runLength ? "run-length data ends before the picture does" : "pixel data cut short or outside the input",
                 l.header);
}

DibImage DecodePixels(std::span<const uint8_t> d, const Layout& l, uint64_t pixelOffset, const Rect& area) {
  if (!PixelsPresent(d, l, pixelOffset)) return CutShort(l);
  return DecodeArea(d, l, pixelOffset, area, TablesOf(l));
}

Rect WholePicture(const DibInfoHeader& h) { return {0, 0, h.biWidth, RowsOf(h)}; }

}  // namespace

DibImage DecodeBmpFile(std::span<const uint8_t> file) {
  if (uint64_t{file.size()} > 0xFFFFFFFFull) return Failure(kDibFileTooLarge, "file of 4 GiB or more");
  if (file.size() < kMinFileSize) return Failure(kDibTooShort, "file shorter than 26 bytes");
  if (file[0] != 'B' || file[1] != 'M') return Failure(kDibNotBitmap, "no BM signature");
  Layout layout;
  std::string why;
  if (const uint32_t err = ReadHeaders(file, kFileHeaderSize, layout, why)) {
    return Failure(err, why, layout.header);
  }
  return DecodePixels(file, layout, Le32(file, 10), WholePicture(layout.header));
}

uint32_t CheckPackedDib(std::span<const uint8_t> dib, DibInfoHeader* header, uint64_t* pixelOffset) {
  Layout layout;
  std::string why;
  if (const uint32_t err = ReadHeaders(dib, 0, layout, why)) return err;
  if (!PixelsPresent(dib, layout, layout.tableEnd)) return kDibTooShort;
  if (header != nullptr) *header = layout.header;
  if (pixelOffset != nullptr) *pixelOffset = layout.tableEnd;
  return 0;
}

DibImage DecodePackedDib(std::span<const uint8_t> dib) {
  Layout layout;
  std::string why;
  if (const uint32_t err = ReadHeaders(dib, 0, layout, why)) return Failure(err, why, layout.header);
  return DecodePixels(dib, layout, layout.tableEnd, WholePicture(layout.header));
}

DibImage DecodePackedDibArea(std::span<const uint8_t> dib, const Rect& area) { return PackedDibReader(dib).Area(area); }

struct PackedDibReader::State {
  std::span<const uint8_t> dib;
  Layout layout;
  uint32_t error = 0;
  std::string why;
  ColourTables tables;
};

PackedDibReader::PackedDibReader(std::span<const uint8_t> dib) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.dib = dib;
  s.error = ReadHeaders(dib, 0, s.layout, s.why);
  if (s.error == 0 && !PixelsPresent(dib, s.layout, s.layout.tableEnd)) {
    s.error = kDibTooShort;
    s.why = CutShort(s.layout).message;
  }
  if (s.error == 0) s.tables = TablesOf(s.layout);
}

PackedDibReader::~PackedDibReader() = default;
PackedDibReader::PackedDibReader(PackedDibReader&&) noexcept = default;
PackedDibReader& PackedDibReader::operator=(PackedDibReader&&) noexcept = default;

uint32_t PackedDibReader::Error() const { return state_->error; }

const DibInfoHeader& PackedDibReader::Header() const { return state_->layout.header; }

DibImage PackedDibReader::Area(const Rect& area) const {
  const State& s = *state_;
  if (s.error != 0) return Failure(s.error, s.why, s.layout.header);
  return DecodeArea(s.dib, s.layout, s.layout.tableEnd, Intersect(area, WholePicture(s.layout.header)), s.tables);
}

std::vector<uint8_t> EncodeBmpFile24(const Surface& surface) {
  const auto width = static_cast<size_t>(std::max(surface.Width(), 0));
  const auto height = static_cast<size_t>(std::max(surface.Height(), 0));
  const size_t stride = (width * 3 + 3) / 4 * 4;
  const size_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;
  std::vector<uint8_t> out(pixelOffset + stride * height, 0);
  const auto put16 = [&out](size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  const auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFFu);
    put16(at + 2, v >> 16);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<uint32_t>(out.size()));
  put32(10, static_cast<uint32_t>(pixelOffset));
  put32(14, kInfoHeaderSize);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, static_cast<uint32_t>(stride * height));
  for (size_t y = 0; y < height; ++y) {
    const Pixel* in = surface.Row(static_cast<int32_t>(y));
    uint8_t* row = out.data() + pixelOffset + stride * (height - 1 - y);
    for (size_t x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(in[x]);
      row[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(in[x] >> 16);
    }
  }
  return out;
}

}  // namespace plimo::platform
