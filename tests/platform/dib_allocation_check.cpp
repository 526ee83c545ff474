// The bitmap decoder allocates for a picture only after it has found every byte the picture needs
// in its input. This program replaces the global allocator to watch the largest single request.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "plimo/platform/dib.h"
#include "plimo/platform/resource_module.h"

namespace {
std::atomic<size_t> g_largest{0};
}  // namespace

void* operator new(std::size_t n) {
  size_t seen = g_largest.load();
  while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
  }
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace plimo::platform {
namespace {

using Bytes = std::vector<uint8_t>;

void Le16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Le32(Bytes& b, uint32_t v) {
  Le16(b, v & 0xFFFFu);
  Le16(b, v >> 16);
}
Bytes Info(int32_t w, int32_t h, uint32_t bpp, uint32_t compression) {
  Bytes b;
  Le32(b, 40);
  Le32(b, static_cast<uint32_t>(w));
  Le32(b, static_cast<uint32_t>(h));
  Le16(b, 1);
  Le16(b, bpp);
  Le32(b, compression);
  for (int i = 0; i < 5; ++i) Le32(b, 0);
  return b;
}
Bytes File(const Bytes& info, uint32_t pixelOffset, size_t size) {
  Bytes b{'B', 'M'};
  Le32(b, static_cast<uint32_t>(size));
  Le32(b, 0);
  Le32(b, pixelOffset);
  b.insert(b.end(), info.begin(), info.end());
  b.resize(size, 0);
  return b;
}

struct Hostile {
  const char* name;
  Bytes input;
  bool file;  // a BMP file, else a packed DIB
};

TEST(DibAllocation, HostileHeadersAreRefusedBeforeThePixelsAreAllocated) {
  // A run-length stream that stops after one run, for a 4000 x 4000 picture.
  Bytes shortRun = File(Info(4000, 4000, 8, kBiRle8), 54 + 1024, 54 + 1024);
  shortRun.insert(shortRun.end(), {255, 1, 255, 1});
  Bytes packedRun = Info(3000, 3000, 4, kBiRle4);
  packedRun.resize(packedRun.size() + 64, 0);
  packedRun.insert(packedRun.end(), {0, 2, 255, 255});  // a skip, then nothing
  const Hostile cases[] = {
      {"run_length_4_bits_4136x15878_pixels_past_the_end_in_62_bytes", File(Info(4136, 15878, 4, kBiRle4), 200, 62),
       true},
      {"run_length_stream_ends_early", shortRun, true},
      {"packed_run_length_stream_ends_after_a_skip", packedRun, false},
      {"60000x60000_in_200_bytes", File(Info(60000, 60000, 24, kBiRgb), 54, 200), true},
      {"8000x8000_in_200_bytes", File(Info(8000, 8000, 24, kBiRgb), 54, 200), true},
      {"top_down_30000x2000_in_300_bytes", File(Info(30000, -2000, 24, kBiRgb), 54, 300), true},
      {"colour_table_past_the_end", File(Info(2000, 2000, 8, kBiRgb), 54 + 1024, 100), true},
      {"packed_5000x5000_in_1064_bytes", [] {
         Bytes b = Info(5000, 5000, 8, kBiRgb);
         b.resize(1064, 0);
         return b;
       }(), false},
  };
  for (const Hostile& c : cases) {
    g_largest = 0;
    const DibImage image = c.file ? DecodeBmpFile(c.input) : DecodePackedDib(c.input);
    EXPECT_FALSE(image.Ok()) << c.name;
    EXPECT_LT(g_largest.load(), size_t{64} << 10) << c.name;
    if (!c.file) {
      g_largest = 0;
      EXPECT_FALSE(InspectDib(c.input).has_value()) << c.name;
      EXPECT_LT(g_largest.load(), size_t{64} << 10) << c.name;
    }
  }
}

TEST(DibAllocation, AGoodPictureIsAllocatedOnce) {
  // The watch itself works: a complete 512 x 512 picture takes its megabyte.
  Bytes file = File(Info(512, 512, 24, kBiRgb), 54, 54 + 512 * 512 * 3);
  g_largest = 0;
  const DibImage image = DecodeBmpFile(file);
  ASSERT_TRUE(image.Ok()) << image.message;
  EXPECT_GE(g_largest.load(), size_t{512} * 512 * 4);
}

}  // namespace
}  // namespace plimo::platform
