// Bitmaps as wallpaper files and as bitmap resources. A picture the resource compiler accepts
// (a file turned into a packed DIB) must decode to the same pixels both ways, and any part of a
// packed DIB decoded alone must be that part of the whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "plimo/platform/dib.h"
#include "plimo/platform/resource_module.h"
#include "plimo/rescomp/bmp_file.h"

using namespace plimo::platform;

namespace {

bool SamePixels(const Surface& a, const Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.Row(y)[x] != b.Row(y)[x]) return false;
    }
  }
  return true;
}

bool SameAsPartOf(const Surface& part, const Surface& whole, const Rect& area) {
  const Rect inside = Intersect(area, whole.Bounds());
  if (part.Width() != inside.Width() || part.Height() != inside.Height()) return false;
  for (int32_t y = 0; y < part.Height(); ++y) {
    for (int32_t x = 0; x < part.Width(); ++x) {
      if (part.Row(y)[x] != whole.Row(inside.top + y)[inside.left + x]) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const DibImage file = DecodeBmpFile(input);
  FUZZ_CHECK(file.Ok() || file.surface.Empty());

  const DibImage packed = DecodePackedDib(input);
  FUZZ_CHECK(packed.Ok() || packed.surface.Empty());
  // A well-formed DIB with the 40-byte header, as InspectDib sees it, is one the program draws
  // (larger header generations are well-formed but not drawn).
  if (const auto info = InspectDib(input); info && info->headerSize == 40) FUZZ_CHECK(packed.Ok());

  // A part picked by the input's last bytes, read twice through one reader. A run-length picture
  // is decoded whole for each part, so huge ones are left to the checks above.
  const PackedDibReader reader(input);
  FUZZ_CHECK(reader.Error() == packed.error);
  const int64_t pixels = int64_t{packed.surface.Width()} * packed.surface.Height();
  if (size >= 4 && pixels <= (int64_t{1} << 20)) {
    const Rect area = RectOfSize(data[size - 4] % 40 - 4, data[size - 3] % 40 - 4, data[size - 2] % 48, data[size - 1] % 48);
    for (int i = 0; i < 2; ++i) {
      const DibImage part = reader.Area(area);
      FUZZ_CHECK(part.error == packed.error);
      if (packed.Ok()) FUZZ_CHECK(SameAsPartOf(part.surface, packed.surface, area));
    }
  }

  std::vector<uint8_t> dib;
  std::string error;
  if (file.Ok() && plimo::rescomp::DibFromBmpFile(input, dib, error)) {
    const DibImage stored = DecodePackedDib(dib);
    FUZZ_CHECK(stored.Ok());
    FUZZ_CHECK(SamePixels(stored.surface, file.surface));
  }
  return 0;
}
