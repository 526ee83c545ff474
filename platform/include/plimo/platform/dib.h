// Device-independent bitmaps (BMP files and packed DIBs) decoded into Surfaces.
// The input is untrusted: every size and offset is checked, nothing is read past the input,
// and a damaged bitmap gives an error code, never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "plimo/platform/surface.h"

namespace plimo::platform {

// Error codes of the bitmap loader. Other failures use WinError numbers: kErrorInvalidParameter
// for a header the decoder does not handle, kErrorNotEnoughMemory for a picture too large to hold.
enum DibError : uint32_t {
  kDibFileTooLarge = 0x20000101,  // 4 GiB or more
  kDibTooShort = 0x20000102,      // header, colour table or pixels cut short
  kDibNotBitmap = 0x20000103,     // no "BM" at the start of a file
  kDibBadHeader = 0x20000104,     // header size not 12 or 40, or a bit count not allowed
};

// The 40-byte information header, built for a 12-byte header, as stored otherwise.
struct DibInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // negative: rows stored top row first
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;

// Largest picture accepted: each side and the pixel count.
inline constexpr int32_t kDibMaxSide = 32767;
inline constexpr int64_t kDibMaxPixels = int64_t{1} << 26;

struct DibImage {
  uint32_t error = 0;     // 0, a DibError or a WinError
  std::string message;    // why it failed, for logs and tests
  DibInfoHeader header;   // valid once the header has been read
  Surface surface;        // the picture, top row first, when error is 0
  bool Ok() const { return error == 0; }
};

// A whole BMP file: 14-byte file header ("BM", pixel offset at byte 10), then a 12- or 40-byte
// information header and its colour table. 12-byte headers allow 1, 4, 8 and 24 bits per pixel,
// 40-byte headers 1, 4, 8, 16, 24 and 32 (uncompressed, bit fields for 16 and 32, run-length
// for 8 and 4 stored bottom-up).
DibImage DecodeBmpFile(std::span<const uint8_t> file);

// A packed DIB as stored in bitmap resources: information header, colour table, pixels.
DibImage DecodePackedDib(std::span<const uint8_t> dib);

// Only the part area of a packed DIB (in its top-row-first coordinates, clipped to the picture):
// the same pixels as that part of DecodePackedDib's surface, the same checks and errors, but an
// uncompressed picture has only those rows and columns read. The header is the whole picture's.
DibImage DecodePackedDibArea(std::span<const uint8_t> dib, const Rect& area);

// Decodes areas of one packed DIB again and again, as DecodePackedDibArea does, with its headers
// checked and its colour table read once. It views the bytes: they must outlive the reader.
class PackedDibReader {
 public:
  explicit PackedDibReader(std::span<const uint8_t> dib);
  ~PackedDibReader();
  PackedDibReader(PackedDibReader&&) noexcept;
  PackedDibReader& operator=(PackedDibReader&&) noexcept;

  // 0 when the picture can be decoded, else the error DecodePackedDib gives.
  uint32_t Error() const;
  const DibInfoHeader& Header() const;
  DibImage Area(const Rect& area) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The decoder's own checks of a packed DIB, without allocating for its pixels: 0 exactly when
// DecodePackedDib draws it (short of memory), else its error. On success the header (built for a
// 12-byte one) and the offset of the pixels from the start of the DIB go to the given outputs.
uint32_t CheckPackedDib(std::span<const uint8_t> dib, DibInfoHeader* header = nullptr,
                        uint64_t* pixelOffset = nullptr);

// A BMP file of the surface: 40-byte header, 24 bits per pixel, bottom-up rows.
std::vector<uint8_t> EncodeBmpFile24(const Surface& surface);

}  // namespace plimo::platform
