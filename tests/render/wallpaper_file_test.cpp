/*
 * Tests LoadDibFile, the bitmap file reader, and HasWallpaperSignature against files built byte by
 * byte in a scratch folder. Le16 and Le32 append little-endian fields. FileHeader, Core and Info
 * build the 14-byte file header and the 12- or 40-byte header that follows it, while Padded and
 * Then cut, fill or extend the result. A parameterised suite checks that each malformed file
 * returns its own code and leaves both outputs untouched. Other tests cover header widening, row
 * order, 32-bit pixels and exact signature matching. An optional test inspects the built wallpaper
 * library.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plimo/platform/win_error.h"
#include "plimo/render/wallpaper_file.h"
#include "plimo/render/wallpaper_loader.h"
#include "wallpaper_fixture.h"

namespace plimo::render {
namespace {

using platform::DibInfoHeader;
using platform::Surface;
using testing::Bytes;
using testing::ScratchFolder;

// Le16 appends the low 16 bits of v, low byte first, and drops any higher bits.
void Le16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Le32 appends the low half and then the high half, giving four bytes least significant first.
void Le32(Bytes& b, uint32_t v) {
  Le16(b, v & 0xFFFFu);
  Le16(b, v >> 16);
}
// FileHeader builds the 14-byte file header: "BM", a zero file size, zero reserved fields, then
// the offset where the pixel data starts.
Bytes FileHeader(uint32_t pixelOffset) {
  Bytes b{'B', 'M'};
  Le32(b, 0);
  Le32(b, 0);
  Le32(b, pixelOffset);
  return b;
}
// Core appends the 12-byte header: size 12, a 16-bit width and height, one plane and the bits per
// pixel. After FileHeader that makes 26 bytes, which is why the cases built on it use offset 26.
Bytes Core(Bytes b, uint32_t w, uint32_t h, uint32_t bpp) {
  Le32(b, 12);
  Le16(b, w);
  Le16(b, h);
  Le16(b, 1);
  Le16(b, bpp);
  return b;
}
// Info appends the 40-byte header. Width and height are stored as their 32-bit two's complement,
// so negative values survive. The five trailing fields are zero, and with FileHeader the pixels
// start at 14 + 40 = 54.
Bytes Info(Bytes b, int32_t w, int32_t h, uint32_t bpp, uint32_t compression = 0) {
  Le32(b, 40);
  Le32(b, static_cast<uint32_t>(w));
  Le32(b, static_cast<uint32_t>(h));
  Le16(b, 1);
  Le16(b, bpp);
  Le32(b, compression);
  for (int i = 0; i < 5; ++i) Le32(b, 0);
  return b;
}
// Padded truncates or fills with fill to exactly size bytes.
Bytes Padded(Bytes b, size_t size, uint8_t fill = 0) {
  b.resize(size, fill);
  return b;
}
Bytes Then(Bytes b, const Bytes& more) {
  b.insert(b.end(), more.begin(), more.end());
  return b;
}

// RefusedCase pairs a named malformed file with the code LoadDibFile must return for it.
struct RefusedCase {
  const char* name;
  Bytes file;
  uint32_t code;
};

// PrintTo makes gtest print the case name instead of dumping the bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class LoadDibFileRefuses : public ::testing::TestWithParam<RefusedCase> {};

// Both outputs start as sentinels, a 1 x 1 pixel 0xFF123456 and biWidth 77, so any write on
// failure shows.
TEST_P(LoadDibFileRefuses, WithItsCode) {
  ScratchFolder folder;
  Surface picture(1, 1, 0xFF123456u);
  DibInfoHeader header;
  header.biWidth = 77;
  EXPECT_EQ(LoadDibFile(folder.Write("f.bmp", GetParam().file), &picture, &header), GetParam().code);
  EXPECT_EQ(picture.At(0, 0), 0xFF123456u) << "outputs untouched on a failure";
  EXPECT_EQ(header.biWidth, 77);
}

// Some worked sizes follow. An 8-bit 12-byte header needs 256 three-byte colours, so the file must
// reach 26 + 768 bytes, and it is one short. A 24-bit row of 60000 pixels is 180000 bytes, times
// 60000 rows, which is refused as memory. 8000 x 8000 at 1 bit needs 8 MB, far past 200 bytes. A 4
// x 4 8-bit image needs 1024 colour bytes. INT32_MIN's magnitude has no positive int32.
// Compression 1 is 8-bit run-length: a run of 10 in a 4-pixel row, then end of line, and no second
// row.
INSTANTIATE_TEST_SUITE_P(
    Wall, LoadDibFileRefuses,
    ::testing::Values(
        RefusedCase{"os2_8_bits_in_26_plus_767_bytes", Padded(Core(FileHeader(26 + 768), 1, 1, 8), 26 + 767),
                    platform::kDibTooShort},
        RefusedCase{"os2_16_bits", Padded(Core(FileHeader(26), 1, 1, 16), 40), platform::kDibBadHeader},
        RefusedCase{"os2_32_bits", Padded(Core(FileHeader(26), 1, 1, 32), 40), platform::kDibBadHeader},
        RefusedCase{"shorter_than_26_bytes", Padded(FileHeader(26), 25), platform::kDibTooShort},
        RefusedCase{"empty_file", Bytes{}, platform::kDibTooShort},
        RefusedCase{"no_bm_signature", Padded(Bytes{'M', 'B'}, 80), platform::kDibNotBitmap},
        RefusedCase{"header_of_20_bytes", Padded(Then(FileHeader(54), Bytes{20, 0, 0, 0}), 80), platform::kDibBadHeader},
        RefusedCase{"header_of_108_bytes", Padded(Then(FileHeader(122), Bytes{108, 0, 0, 0}), 200),
                    platform::kDibBadHeader},
        // Hostile sizes and offsets: refused before anything is allocated for the pixels.
        RefusedCase{"60000_by_60000_in_200_bytes", Padded(Info(FileHeader(54), 60000, 60000, 24), 200),
                    platform::kErrorNotEnoughMemory},
        RefusedCase{"8000_by_8000_in_200_bytes", Padded(Info(FileHeader(54), 8000, 8000, 1), 200),
                    platform::kDibTooShort},
        RefusedCase{"colour_table_past_the_end", Padded(Info(FileHeader(54 + 1024), 4, 4, 8), 300),
                    platform::kDibTooShort},
        RefusedCase{"pixels_past_the_end", Padded(Info(FileHeader(54), 100, 100, 24), 200), platform::kDibTooShort},
        RefusedCase{"pixel_offset_beyond_the_file", Padded(Info(FileHeader(0xFFFFFFF0u), 2, 2, 24), 80),
                    platform::kDibTooShort},
        RefusedCase{"zero_width", Padded(Info(FileHeader(54), 0, 4, 24), 100), platform::kErrorInvalidParameter},
        RefusedCase{"zero_height", Padded(Info(FileHeader(54), 4, 0, 24), 100), platform::kErrorInvalidParameter},
        RefusedCase{"negative_width", Padded(Info(FileHeader(54), -4, 4, 24), 100), platform::kErrorInvalidParameter},
        RefusedCase{"most_negative_height", Padded(Info(FileHeader(54), 4, INT32_MIN, 24), 100),
                    platform::kErrorNotEnoughMemory},
        // 4 x 2 run-length: a run longer than its row, then the stream stops before the second row.
        RefusedCase{"run_length_runs_off_its_rows",
                    Then(Padded(Info(FileHeader(54 + 1024), 4, 2, 8, 1), 54 + 1024), Bytes{10, 1, 0, 0}),
                    platform::kDibTooShort},
        RefusedCase{"run_length_4_bits_huge_with_pixels_past_the_end",
                    Padded(Info(FileHeader(200), 4136, 15878, 4, 2), 62), platform::kDibTooShort}),
    [](const auto& p) { return std::string(p.param.name); });

// Path("") names the scratch folder itself, a directory, and reading it is reported as access
// denied.
TEST(LoadDibFile, PlatformCodesForFilesThatCannotBeRead) {
  ScratchFolder folder;
  EXPECT_EQ(LoadDibFile(folder.Path("missing.bmp")), platform::kErrorFileNotFound);
  EXPECT_EQ(LoadDibFile(folder.Path("no/such/folder/x.bmp")), platform::kErrorPathNotFound);
  EXPECT_EQ(LoadDibFile(folder.Path("")), platform::kErrorAccessDenied);
}

TEST(LoadDibFile, HeaderAsBuiltOrAsStoredAndPicturesUpright) {
  ScratchFolder folder;
  // 3 x 2, 24 bits, 12-byte header: rows bottom-up, blue green red, padded to 4 bytes.
  Bytes os2 = Core(FileHeader(26), 3, 2, 24);
  // The bottom row is three pixels as blue, green, red bytes: 9 bytes padded to 12, a multiple of
  // 4.
  const Bytes bottom = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
  const Bytes top = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
  os2 = Then(Then(os2, bottom), top);
  Surface picture;
  DibInfoHeader header;
  ASSERT_EQ(LoadDibFile(folder.Write("os2.bmp", os2), &picture, &header), 0u);
  // A 12-byte header comes back widened to a 40-byte header, with the fields it lacks set to zero.
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 3);
  EXPECT_EQ(header.biHeight, 2);
  EXPECT_EQ(header.biPlanes, 1);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biCompression | header.biSizeImage | header.biClrUsed | header.biClrImportant, 0u);
  // Row 0 is the top row, stored last. Its first pixel is bytes 11, 12, 13 read as blue, green,
  // red, so it is RGB(13, 12, 11). Pixel (2,1) is the bottom row's bytes 7, 8, 9.
  EXPECT_EQ(picture.At(0, 0), platform::PixelFromRgb(13, 12, 11));
  EXPECT_EQ(picture.At(2, 1), platform::PixelFromRgb(9, 8, 7));

  // The same rows stored top-down with a 40-byte header: the height stays negative in the header,
  // the picture comes out the same way up.
  Bytes topDown = Info(FileHeader(54), 3, -2, 24);
  // A negative height means rows are stored top first, so top precedes bottom here.
  topDown = Then(Then(topDown, top), bottom);
  Surface upright;
  ASSERT_EQ(LoadDibFile(folder.Write("td.bmp", topDown), &upright, &header), 0u);
  EXPECT_EQ(header.biHeight, -2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(upright.At(x, y), picture.At(x, y)) << x << "," << y;
  }
  // Composed centred on a 5 x 4 board, row 0 of the picture is the upper one.
  Wallpaper wall{WallKind::File, upright, {}, header.biWidth, header.biHeight};
  Surface board(5, 4);
  // Centring 3 x 2 on 5 x 4 leaves one column left and one row above, so picture (0,0) is at (1,1)
  // and picture (2,1) is at (3,2).
  ComposeWallBuffer(board, wall, 0xFF000000u, false);
  EXPECT_EQ(board.At(1, 1), picture.At(0, 0));
  EXPECT_EQ(board.At(3, 2), picture.At(2, 1));
}

TEST(LoadDibFile, ThirtyTwoBitPictureWithItsHeaderAsStored) {
  ScratchFolder folder;
  Bytes file = Info(FileHeader(54), 2, 1, 32);
  // Byte 14 + 20 is biSizeImage, after size, width, height, planes, bit count and compression. Its
  // value is 8, two pixels of 4 bytes, and it must be reported as stored.
  file[14 + 20] = 8;  // biSizeImage as the file has it
  file = Then(file, Bytes{1, 2, 3, 0, 4, 5, 6, 0});
  Surface picture;
  DibInfoHeader header;
  ASSERT_EQ(LoadDibFile(folder.Write("32.bmp", file), &picture, &header), 0u);
  EXPECT_EQ(header.biBitCount, 32);
  EXPECT_EQ(header.biSizeImage, 8u);
  // The second pixel's bytes 4, 5, 6 are blue, green, red.
  EXPECT_EQ(picture.At(1, 0), platform::PixelFromRgb(6, 5, 4));
}

// Only string 1 equal to the signature, with exact case and no trailing blank, counts. String 2
// holding it does not. A bitmap, a non-container file and a missing file all give false.
TEST(WallpaperSignature, OnlyAContainerWithTheExactString) {
  ScratchFolder folder;
  // The lambda writes a container whose string 1 is set only when signature is given. String 2
  // always holds the signature text, to prove it is not consulted.
  const auto library = [&](const std::string& name, const char* signature) {
    platform::ResourceContents c;
    if (signature != nullptr) c.strings[1] = signature;
    c.strings[2] = "PLIMO BitMap Library";
    return folder.Write(name, platform::SerializeResourceImage(c));
  };
  EXPECT_TRUE(HasWallpaperSignature(library("good.dll", "PLIMO BitMap Library")));
  EXPECT_FALSE(HasWallpaperSignature(library("case.dll", "PLIMO BITMAP LIBRARY")));
  EXPECT_FALSE(HasWallpaperSignature(library("blank.dll", "PLIMO BitMap Library ")));
  EXPECT_FALSE(HasWallpaperSignature(library("none.dll", nullptr)));
  EXPECT_FALSE(HasWallpaperSignature(folder.Write("pic.bmp", platform::EncodeBmpFile24(Surface(2, 2)))));
  EXPECT_FALSE(HasWallpaperSignature(folder.Write("text.dll", Bytes{'P', 'L', 'I', 'M', 'O'})));
  EXPECT_FALSE(HasWallpaperSignature(folder.Path("missing.dll")));
}

#ifdef PLIMO_WALLPAPER_LIBRARY
// The library the build places beside the program: usable pictures that sit quietly behind tiles.
TEST(BuiltWallpaperLibrary, PicturesAreLargeDescribedCalmAndOneIsMasked) {
  const std::string path = PLIMO_WALLPAPER_LIBRARY;
  ASSERT_TRUE(HasWallpaperSignature(path));
  platform::ResourceModule library;
  ASSERT_EQ(library.LoadFile(path), 0u);
  // String 2 is the library's description. String 4 must be absent, because the loader tests show
  // a non-empty string 4 makes a library unusable.
  EXPECT_FALSE(library.LoadString(2).value_or("").empty());
  EXPECT_FALSE(library.LoadString(4).has_value());
  // The base and the count come from strings 102 and 103, read through AtoiValue as the loader
  // reads them.
  const int32_t base = AtoiValue(library.LoadString(102).value_or(""));
  const int32_t count = AtoiValue(library.LoadString(103).value_or(""));
  ASSERT_GE(count, 6);
  int masked = 0;
  for (int32_t k = 0; k < count; ++k) {
    // Picture k owns the id block base + 8k: the mask is at id + 1 and the text at id + 3.
    const auto id = static_cast<uint16_t>(base + 8 * k);
    SCOPED_TRACE("picture " + std::to_string(id));
    EXPECT_FALSE(library.LoadString(static_cast<uint16_t>(id + 3)).value_or("").empty());
    const auto dib = library.LoadBitmap(id);
    ASSERT_TRUE(dib);
    const platform::DibImage picture = platform::DecodePackedDib(*dib);
    ASSERT_TRUE(picture.Ok());
    EXPECT_GE(picture.surface.Width(), 1152);
    EXPECT_GE(picture.surface.Height(), 640);
    const auto maskDib = library.LoadBitmap(static_cast<uint16_t>(id + 1));
    platform::Surface mask;
    if (maskDib) {
      ++masked;
      mask = platform::DecodePackedDib(*maskDib).surface;
      ASSERT_EQ(mask.Width(), picture.surface.Width());
    }
    // Brightness and spread over what shows (where a mask is black the background shows instead).
    double sum = 0, squares = 0, n = 0;
    for (int32_t y = 0; y < picture.surface.Height(); y += 2) {
      for (int32_t x = 0; x < picture.surface.Width(); x += 2) {
        const platform::Pixel p = picture.surface.At(x, y);
        // Where the mask is black the background shows, so the picture must be white there and is
        // left out of the statistics.
        if (maskDib && (mask.At(x, y) & 0xFFFFFFu) == 0) {
          ASSERT_EQ(p & 0xFFFFFFu, 0xFFFFFFu) << "white where the background shows through";
          continue;
        }
        // Luma with the 0.299 / 0.587 / 0.114 weights, sampled on every second pixel in each
        // direction.
        const double l = 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
        sum += l;
        squares += l * l;
        n += 1;
      }
    }
    const double mean = sum / n;
    // The standard deviation is computed as the square root of the mean of squares minus the
    // squared mean.
    const double spread = std::sqrt(squares / n - mean * mean);
    EXPECT_GE(mean, 20.0);
    EXPECT_LE(mean, 100.0) << "mid-dark";
    EXPECT_LE(spread, 40.0) << "low contrast";
  }
  EXPECT_GE(masked, 1);
}
#endif

}  // namespace
}  // namespace plimo::render
