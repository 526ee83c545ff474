/*
 * Tests InspectDib, which returns the layout of a packed DIB (an info header of 40 bytes or more,
 * a colour table, then pixels) only when every part fits the data. Also tests the rescomp helpers
 * that turn a BMP file into such a DIB or make placeholder BMPs. The damage cases start from one
 * good 4 bpp picture and overwrite header fields at their standard BITMAPINFOHEADER offsets: 0
 * header size, 4 width, 8 height, 14 bit count, 16 compression, 32 colours used.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "plimo/platform/resource_module.h"
#include "plimo/rescomp/bmp_file.h"
#include "test_support.h"

namespace plimo::platform {
namespace {

// Writes value little-endian at a fixed position, overwriting bytes that must already exist.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A 4 bpp DIB of 5 x 3 pixels: 40-byte header, 16 colours, rows of 4 bytes.
std::vector<uint8_t> Dib4() { return plimo::testing::TinyDib(5, 3); }

TEST(InspectDib, ReadsTheLayoutOfAGoodPicture) {
  const auto info = InspectDib(Dib4());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 5);
  EXPECT_EQ(info->height, 3);
  EXPECT_EQ(info->bitCount, 4);
  EXPECT_EQ(info->colorCount, 16u);
  // 16 colours of 4 bytes make a 64-byte table after the 40-byte header. 5 pixels at 4 bits are 20
  // bits, rounded up to 3 bytes and then to a 4-byte row, so 3 rows take 12 bytes.
  EXPECT_EQ(info->pixelOffset, 40u + 64u);
  EXPECT_EQ(info->stride, 4u);
  EXPECT_EQ(info->pixelBytes, 12u);
}

struct DibCase {
  const char* name;
  void (*damage)(std::vector<uint8_t>&);
  bool accepted;
};

void PrintTo(const DibCase& c, std::ostream* os) { *os << c.name; }

class DibDamage : public ::testing::TestWithParam<DibCase> {};

TEST_P(DibDamage, DecidesSafely) {
  std::vector<uint8_t> dib = Dib4();
  // Each case changes the copy in place and states whether InspectDib must accept it.
  GetParam().damage(dib);
  EXPECT_EQ(InspectDib(dib).has_value(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Dib, DibDamage,
    ::testing::Values(
        DibCase{"top_down_rows", [](auto& d) { Put32(d, 8, static_cast<uint32_t>(-3)); }, true},
        DibCase{"fewer_colours_used", [](auto& d) { Put32(d, 32, 4); }, true},
        DibCase{"one_pixel_byte_short", [](auto& d) { d.pop_back(); }, false},
        DibCase{"header_only", [](auto& d) { d.resize(40); }, false},
        DibCase{"short_of_a_header", [](auto& d) { d.resize(39); }, false},
        DibCase{"os2_header_size", [](auto& d) { Put32(d, 0, 12); }, false},
        DibCase{"header_larger_than_data", [](auto& d) { Put32(d, 0, 120); }, false},
        DibCase{"zero_width", [](auto& d) { Put32(d, 4, 0); }, false},
        DibCase{"negative_width", [](auto& d) { Put32(d, 4, static_cast<uint32_t>(-5)); }, false},
        DibCase{"zero_height", [](auto& d) { Put32(d, 8, 0); }, false},
        DibCase{"most_negative_height", [](auto& d) { Put32(d, 8, 0x80000000u); }, false},
        DibCase{"huge_width", [](auto& d) { Put32(d, 4, 0x7FFFFFFF); }, false},
        DibCase{"bit_count_3", [](auto& d) { Put16(d, 14, 3); }, false},
        DibCase{"more_colours_than_bits_allow", [](auto& d) { Put32(d, 32, 17); }, false},
        // Run-length pixels (the finer tile strips): taken when the stream covers every row.
        DibCase{"run_length_rows_ended",
                [](auto& d) {
                  // Compression 2 is run-length at 4 bits. The 12 zero bytes form six two-byte
                  // end-of-line escapes, which is enough for the 3 rows.
                  Put32(d, 16, 2);
                  std::fill(d.begin() + 40 + 64, d.end(), uint8_t{0});  // end-of-line escapes
                },
                true},
        DibCase{"run_length_stream_cut_short",
                [](auto& d) {
                  Put32(d, 16, 2);
                  // Keeps only 4 bytes of stream after the header and colour table.
                  d.resize(40 + 64 + 4);
                  std::fill(d.begin() + 40 + 64, d.end(), uint8_t{0});  // two rows of three
                },
                false},
        DibCase{"run_length_at_8_bits_in_a_4_bit_picture", [](auto& d) { Put32(d, 16, 1); }, false},
        DibCase{"bit_fields_at_4_bits", [](auto& d) { Put32(d, 16, 3); }, false},
        // One 16-bit pixel after a 44-byte header: the three masks (bytes 40-51) would run past the end.
        DibCase{"bit_fields_header_too_short_for_its_masks",
                [](auto& d) {
                  // Header size 44, 1 x 1 pixel, 16 bits, compression 3 and no colour table, all
                  // cut to 48 bytes.
                  Put32(d, 0, 44);
                  Put32(d, 4, 1);
                  Put32(d, 8, 1);
                  Put16(d, 14, 16);
                  Put32(d, 16, 3);
                  Put32(d, 32, 0);
                  d.resize(48);
                },
                false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BmpFile, DibDropsTheFileHeaderAndAnyGapBeforeThePixels) {
  // A 5 x 3, 4 bpp BMP. Its DIB must be the file with the 14-byte file header taken off.
  std::vector<uint8_t> file = rescomp::MakePlaceholderBmp(5, 3, 4, 2);
  std::vector<uint8_t> dib;
  std::string why;
  ASSERT_TRUE(rescomp::DibFromBmpFile(file, dib, why)) << why;
  EXPECT_EQ(dib, std::vector<uint8_t>(file.begin() + 14, file.end()));

  // Eight bytes of padding between the colour table and the pixels.
  std::vector<uint8_t> gapped(file.begin(), file.begin() + 14 + 40 + 64);
  gapped.insert(gapped.end(), 8, 0xEE);
  gapped.insert(gapped.end(), file.begin() + 14 + 40 + 64, file.end());
  // Bytes 10-13 of the file header hold the pixel position, moved here from 118 to 126. The reader
  // must skip the eight 0xEE bytes, and the result must equal the DIB without the gap.
  Put32(gapped, 10, 14 + 40 + 64 + 8);
  std::vector<uint8_t> fromGapped;
  ASSERT_TRUE(rescomp::DibFromBmpFile(gapped, fromGapped, why)) << why;
  EXPECT_EQ(fromGapped, dib);
}

TEST(BmpFile, RefusesWhatIsNotAUsableBitmap) {
  const std::vector<uint8_t> good = rescomp::MakePlaceholderBmp(5, 3, 4, 2);
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});
  // Bad inputs: empty, cut at 30 bytes, wrong magic, a pixel position far past the end, and one at
  // 20, inside the headers. Each must fail and leave a reason in why.
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 30));
  auto noMagic = good;
  noMagic[0] = 'X';
  bad.push_back(noMagic);
  auto pixelsTooFar = good;
  Put32(pixelsTooFar, 10, 0xFFFFFFF0u);
  bad.push_back(pixelsTooFar);
  auto pixelsInsidePalette = good;
  Put32(pixelsInsidePalette, 10, 20);
  bad.push_back(pixelsInsidePalette);
  for (size_t i = 0; i < bad.size(); ++i) {
    std::vector<uint8_t> dib;
    std::string why;
    EXPECT_FALSE(rescomp::DibFromBmpFile(bad[i], dib, why)) << i;
    EXPECT_FALSE(why.empty()) << i;
  }
}

TEST(BmpFile, PlaceholdersHaveTheRequestedShape) {
  struct Shape {
    int32_t width, height;
    uint16_t bits;
    uint32_t fileSize;
  };
  // Row bytes are rounded up to a multiple of 4. 2304 pixels at 4 bits are 1152 bytes, 1728 pixels
  // are 864, and 33 pixels at 8 bits are 36. At 8 bits the colour table holds 256 colours, 1024
  // bytes.
  for (const Shape s : {Shape{2304, 80, 4, 14 + 40 + 64 + 1152 * 80}, Shape{1728, 64, 4, 14 + 40 + 64 + 864 * 64},
                        Shape{33, 2, 8, 14 + 40 + 1024 + 36 * 2}}) {
    const auto file = rescomp::MakePlaceholderBmp(s.width, s.height, s.bits, 24);
    ASSERT_EQ(file.size(), s.fileSize) << s.width;
    // Skips the 14-byte file header so InspectDib sees only the DIB.
    const auto info = InspectDib(std::span(file).subspan(14));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, s.width);
    EXPECT_EQ(info->height, s.height);
    EXPECT_EQ(info->bitCount, s.bits);
  }
  // A 24-bit request and a zero width both give no file.
  EXPECT_TRUE(rescomp::MakePlaceholderBmp(10, 10, 24, 4).empty());
  EXPECT_TRUE(rescomp::MakePlaceholderBmp(0, 10, 4, 4).empty());
}

}  // namespace
}  // namespace plimo::platform
