// Resource containers: the program's own module, language libraries and wallpaper libraries.
// An accepted image must serialize again, and that image must read back the same contents.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"

using namespace plimo::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  ResourceContents contents;
  const uint32_t rc = ParseResourceImage(input, contents);
  if (rc != 0) {
    FUZZ_CHECK(contents == ResourceContents{});
    return 0;
  }
  const std::vector<uint8_t> image = SerializeResourceImage(contents);
  FUZZ_CHECK(!image.empty());
  ResourceContents again;
  FUZZ_CHECK(ParseResourceImage(image, again) == 0);
  FUZZ_CHECK(again == contents);

  // Lookups of a loaded module hand out copies of what was read.
  ResourceModule module;
  FUZZ_CHECK(module.LoadImage(input) == 0);
  for (const auto& [id, text] : contents.strings) {
    const auto found = module.LoadString(id);
    FUZZ_CHECK(text.empty() ? !found : found == text);
  }
  return 0;
}
