// Checks the committed tile strips and icon: the board code relies on their
// exact size, depth and picture layout.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Rgb {
  // The defaulted equality compares all three channels, which the palette and colour searches rely
  // on.
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A 4-bit palette bitmap, pixels stored top row first.
struct Bitmap {
  int width = 0;
  int height = 0;
  int bits = 0;
  // Records the file's row order; pixels is always stored top row first.
  bool bottom_up = false;
  std::vector<Rgb> palette;
  // One palette index per pixel, from 0 to 15.
  std::vector<std::uint8_t> pixels;

  // Index is y times width plus x, with no bounds check.
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Builds a little-endian value from the highest byte down: bytes 28 00 00 00 at offset 14 give 40.
std::uint32_t le(const std::vector<std::uint8_t>& d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + static_cast<std::size_t>(i)];
  return v;
}

// Reads only what the art uses: BITMAPINFOHEADER, 4 bits, no compression.
std::optional<Bitmap> read_bmp4(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> d((std::istreambuf_iterator<char>(in)), {});
  // 54 bytes cover the 14-byte file header and the 40-byte info header; the header-size field must
  // be 40.
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || le(d, 14, 4) != 40) return std::nullopt;
  Bitmap bmp;
  bmp.width = static_cast<std::int32_t>(le(d, 18, 4));
  const auto raw_height = static_cast<std::int32_t>(le(d, 22, 4));
  // A positive height means rows are stored bottom row first; a negative one means top first.
  bmp.bottom_up = raw_height > 0;
  bmp.height = raw_height < 0 ? -raw_height : raw_height;
  bmp.bits = static_cast<int>(le(d, 28, 2));
  // Only 4-bit, uncompressed images with a positive width are accepted.
  if (bmp.bits != 4 || le(d, 30, 4) != 0 || bmp.width <= 0) return std::nullopt;
  std::uint32_t colours = le(d, 46, 4);
  // A colour count of zero means the full 16 entries.
  if (colours == 0) colours = 16;
  const std::size_t offset = le(d, 10, 4);
  // Rows are padded to four bytes: width 2304 gives 1152 bytes, while width 3 gives 12 bits, which
  // round up to 4 bytes.
  const std::size_t stride = static_cast<std::size_t>((bmp.width * 4 + 31) / 32 * 4);
  // Rejects palettes or pixel data that would run past the end of the file.
  if (colours > 16 || 54 + colours * 4 > d.size() ||
      offset + stride * static_cast<std::size_t>(bmp.height) > d.size())
    return std::nullopt;
  for (std::size_t i = 0; i < colours; ++i)
    bmp.palette.push_back({d[54 + i * 4 + 2], d[54 + i * 4 + 1], d[54 + i * 4]});
  bmp.pixels.resize(static_cast<std::size_t>(bmp.width * bmp.height));
  for (int y = 0; y < bmp.height; ++y) {
    // Bottom-up files are flipped here, so row 0 in pixels is always the top row.
    const int file_row = bmp.bottom_up ? bmp.height - 1 - y : y;
    const std::size_t row = offset + stride * static_cast<std::size_t>(file_row);
    for (int x = 0; x < bmp.width; ++x) {
      const std::uint8_t byte = d[row + static_cast<std::size_t>(x / 2)];
      bmp.pixels[static_cast<std::size_t>(y * bmp.width + x)] =
          static_cast<std::uint8_t>(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
    }
  }
  return bmp;
}

// PLIMO_ART_DIR is supplied by the build.
std::string art(const char* name) { return std::string(PLIMO_ART_DIR) + "/" + name; }

struct FileCase {
  const char* name;
  int width;
  int height;
};

constexpr std::array kFiles{
    FileCase{"tiles107.bmp", 2304, 80},
    FileCase{"tiles108.bmp", 1728, 64},
    FileCase{"icon.bmp", 32, 32},
    FileCase{"icon16.bmp", 16, 16},
};

TEST(ArtFiles, AreBottomUpSixteenColourBitmapsOfTheRightSize) {
  std::optional<std::vector<Rgb>> shared_palette;
  for (const auto& c : kFiles) {
    SCOPED_TRACE(c.name);
    const auto bmp = read_bmp4(art(c.name));
    ASSERT_TRUE(bmp.has_value());
    EXPECT_EQ(bmp->width, c.width);
    EXPECT_EQ(bmp->height, c.height);
    EXPECT_EQ(bmp->bits, 4);
    EXPECT_TRUE(bmp->bottom_up);
    EXPECT_EQ(bmp->palette.size(), 16u);
    // The first file's palette becomes the reference that every file must match.
    if (!shared_palette) shared_palette = bmp->palette;
    EXPECT_EQ(bmp->palette, *shared_palette) << "all art shares one palette";
  }
}

struct StripCase {
  const char* name;
  int pic_w;
  int pic_h;
};

// gtest calls this to print a parameter, so failures name the file.
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

constexpr std::array kStrips{
    StripCase{"tiles107.bmp", 32, 40},
    StripCase{"tiles108.bmp", 24, 32},
};

// Each strip row holds 72 pictures: these 36 kinds, then the same 36 turned halfway.
constexpr int kKinds = 36;

class Strip : public ::testing::TestWithParam<StripCase> {
 protected:
  void SetUp() override {
    auto loaded = read_bmp4(art(GetParam().name));
    ASSERT_TRUE(loaded.has_value());
    // tiles107 checks out as 32 × 72 = 2304 wide and 40 × 2 = 80 high, matching kFiles.
    ASSERT_EQ(loaded->width, GetParam().pic_w * 2 * kKinds);
    ASSERT_EQ(loaded->height, GetParam().pic_h * 2);
    bmp = std::move(*loaded);
  }

  // Pixel (x, y) of picture f in row h (0 normal, 1 highlighted).
  int pixel(int f, int h, int x, int y) const {
    // For tiles108, picture 3 in the highlighted row starts at x 72, y 32.
    return bmp.at(f * GetParam().pic_w + x, h * GetParam().pic_h + y);
  }

  std::vector<int> picture(int f, int h) const {
    std::vector<int> out;
    for (int y = 0; y < GetParam().pic_h; ++y)
      for (int x = 0; x < GetParam().pic_w; ++x) out.push_back(pixel(f, h, x, y));
    return out;
  }

  int index_of(Rgb colour) const {
    for (std::size_t i = 0; i < bmp.palette.size(); ++i)
      if (bmp.palette[i] == colour) return static_cast<int>(i);
    return -1;
  }

  Bitmap bmp;
};

TEST_P(Strip, SecondHalfIsTheFirstTurnedHalfway) {
  const int w = GetParam().pic_w, h = GetParam().pic_h;
  for (int row = 0; row < 2; ++row)
    for (int f = 0; f < kKinds; ++f)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(pixel(f + kKinds, row, x, y), pixel(f, row, w - 1 - x, h - 1 - y))
              << "picture " << f << " row " << row << " at " << x << "," << y;
}

TEST_P(Strip, HighlightChangesOnlyTheWhiteFace) {
  const int white = index_of({255, 255, 255});
  ASSERT_GE(white, 0);
  std::set<int> face_colours;
  for (int f = 0; f < 2 * kKinds; ++f) {
    int changed = 0;
    for (int y = 0; y < GetParam().pic_h; ++y)
      for (int x = 0; x < GetParam().pic_w; ++x) {
        const int normal = pixel(f, 0, x, y), lit = pixel(f, 1, x, y);
        if (normal == lit) {
          // An unchanged pixel may not be white, so every white pixel must change when
          // highlighted.
          ASSERT_NE(lit, white) << "picture " << f << " keeps white when highlighted";
          continue;
        }
        // Any pixel that changes must be white in the normal row.
        ASSERT_EQ(normal, white) << "picture " << f << " at " << x << "," << y;
        face_colours.insert(lit);
        ++changed;
      }
    EXPECT_GT(changed, 0) << "picture " << f << " has no visible highlight";
  }
  ASSERT_EQ(face_colours.size(), 1u) << "one highlight colour throughout";
  // The single highlight colour must be a mid grey by its red channel: above 120 and below 230.
  const Rgb grey = bmp.palette[static_cast<std::size_t>(*face_colours.begin())];
  EXPECT_LT(grey.r, 230);
  EXPECT_GT(grey.r, 120);
}

TEST_P(Strip, EveryKindLooksDifferent) {
  for (int a = 0; a < kKinds; ++a)
    for (int b = a + 1; b < kKinds; ++b)
      EXPECT_NE(picture(a, 0), picture(b, 0)) << "kinds " << a << " and " << b;
}

std::string strip_name(const ::testing::TestParamInfo<StripCase>& param_info) {
  // Keeps the first eight characters, dropping ".bmp", because gtest allows only letters, digits
  // and underscores in parameter names.
  return std::string(param_info.param.name).substr(0, 8);
}

INSTANTIATE_TEST_SUITE_P(Art, Strip, ::testing::ValuesIn(kStrips), strip_name);

}  // namespace
