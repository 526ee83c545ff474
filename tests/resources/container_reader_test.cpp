/*
 * Builds resource-container images by hand or through SerializeResourceImage, then checks that
 * ParseResourceImage and ResourceModule::LoadImage either accept each one whole or refuse it with
 * kErrorBadExeFormat. Hand-made images use the layout OneEntryImage writes: a 16-byte header, a
 * table of 12-byte entries from byte 16, then the payloads. The tests try round trips, every
 * truncated prefix and every single-byte flip of a sample image. A refused parse must leave the
 * output empty. Damaged contents that are accepted go through UseEverything, so lookups also run
 * over them.
 */
#include <gtest/gtest.h>

#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"
#include "test_support.h"

namespace plimo::platform {
namespace {

using plimo::testing::SampleContents;

// Appends the low `bytes` bytes of value, least significant first. PutLE(out, 0x0102, 2) appends
// 02 then 01, and any higher bytes are dropped.
void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An image with one entry whose table fields and payload are given as they are.
std::vector<uint8_t> OneEntryImage(uint16_t type, uint16_t id, const std::vector<uint8_t>& payload,
                                   uint32_t offset = 28, uint64_t size = UINT64_MAX) {
  // Header layout: magic at 0-3, version at 4-5, the 16 at 6-7 that header_size_too_small lowers
  // to 8, entry count at 8-11 and table position at 12-15. The single entry at 16-27 holds type,
  // id, payload offset and size, so the default offset 28 points just past it.
  std::vector<uint8_t> image{'P', 'L', 'R', 'S'};
  PutLE(image, kResourceImageVersion, 2);
  PutLE(image, 16, 2);
  PutLE(image, 1, 4);
  PutLE(image, 16, 4);
  PutLE(image, type, 2);
  PutLE(image, id, 2);
  PutLE(image, offset, 4);
  // UINT64_MAX means use the payload's real length. Any other size is written as given, truncated
  // to 4 bytes, so an entry can claim a size that does not match its payload.
  PutLE(image, size == UINT64_MAX ? payload.size() : size, 4);
  image.insert(image.end(), payload.begin(), payload.end());
  return image;
}

// Keeps only the low 8 bits of each value.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// A menu of `depth` nested popups, each holding the next.
std::vector<uint8_t> NestedMenu(int depth) {
  std::vector<uint8_t> out;
  for (int i = 0; i < depth; ++i) out.insert(out.end(), {1, 0, 2, 0, 0, 0, 0, 0});  // count 1, popup, no text
  out.insert(out.end(), {0, 0});                                                   // innermost: no items
  return out;
}

// Touches everything a module yields, as a caller would.
void UseEverything(const ResourceContents& contents) {
  // Loads the serialized image and checks that InspectDib accepts each bitmap and the module
  // returns it. Menus, dialogs and strings are only looked up, with ids 40004 and 1 and results
  // ignored, so those searches run over whatever the parse let through.
  ResourceModule module;
  ASSERT_EQ(module.LoadImage(SerializeResourceImage(contents)), kErrorSuccess);
  for (const auto& [id, dib] : contents.bitmaps) {
    ASSERT_TRUE(InspectDib(dib).has_value());
    ASSERT_TRUE(module.LoadBitmap(id).has_value());
  }
  for (const auto& [id, menu] : contents.menus) (void)FindMenuCommand(menu, 40004);
  for (const auto& [id, dialog] : contents.dialogs) (void)FindDialogControl(dialog, 1);
  for (const auto& [id, text] : contents.strings) (void)module.LoadString(id);
}

TEST(ContainerFormat, RoundTripKeepsEveryResource) {
  const ResourceContents original = SampleContents();
  const std::vector<uint8_t> image = SerializeResourceImage(original);
  ASSERT_FALSE(image.empty());
  ResourceContents read;
  ASSERT_EQ(ParseResourceImage(image, read), kErrorSuccess);
  // Checks both directions: the parsed contents equal the original, and serializing them again
  // gives identical bytes.
  EXPECT_EQ(read, original);
  EXPECT_EQ(SerializeResourceImage(read), image);
}

TEST(ContainerFormat, EveryTruncationIsRefused) {
  const std::vector<uint8_t> image = SerializeResourceImage(SampleContents());
  for (size_t length = 0; length < image.size(); ++length) {
    // Starts from full contents, so the check below shows that a refused parse clears its output
    // rather than leaving it alone.
    ResourceContents read = SampleContents();
    // Every prefix, from 0 bytes up to one byte short of the whole image, must be refused.
    EXPECT_EQ(ParseResourceImage(std::span(image).first(length), read), kErrorBadExeFormat) << "length " << length;
    EXPECT_EQ(read, ResourceContents{}) << "length " << length;
  }
}

TEST(ContainerFormat, SingleByteDamageGivesADefinedResult) {
  const std::vector<uint8_t> image = SerializeResourceImage(SampleContents());
  size_t refused = 0;
  for (size_t at = 0; at < image.size(); ++at) {
    // The four masks flip the lowest bit, a middle bit, the top bit and all bits. Each damaged
    // copy is parsed on its own.
    for (const int mask : {0x01, 0x10, 0x80, 0xFF}) {
      std::vector<uint8_t> damaged = image;
      damaged[at] = static_cast<uint8_t>(damaged[at] ^ mask);
      ResourceContents read;
      const uint32_t result = ParseResourceImage(damaged, read);
      // Any other error code fails the test. Damage may be accepted, but only if the result is
      // then usable.
      ASSERT_TRUE(result == kErrorSuccess || result == kErrorBadExeFormat) << at;
      if (result == kErrorSuccess) {
        UseEverything(read);
      } else {
        EXPECT_EQ(read, ResourceContents{});
        ++refused;
      }
    }
  }
  // Rejects a parser that accepts everything: at least some damage must be caught.
  EXPECT_GT(refused, 0u);
}

struct MalformedCase {
  const char* name;
  std::vector<uint8_t> image;
};

// Lets gtest print a case by its name.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedImage : public ::testing::TestWithParam<MalformedCase> {};

// The image goes both to ParseResourceImage and to a ResourceModule, and the module must stay
// unloaded when the image is refused.
TEST_P(MalformedImage, IsRefused) {
  ResourceContents read;
  EXPECT_EQ(ParseResourceImage(GetParam().image, read), kErrorBadExeFormat);
  ResourceModule module;
  EXPECT_EQ(module.LoadImage(GetParam().image), kErrorBadExeFormat);
  EXPECT_FALSE(module.Loaded());
}

std::vector<uint8_t> WithByte(std::vector<uint8_t> image, size_t at, uint8_t value) {
  image[at] = value;
  return image;
}

// A well-formed image with one 2-byte entry of type 6, id 1. Several cases below alter one or two
// of its bytes.
const std::vector<uint8_t> kGoodString = OneEntryImage(6, 1, Bytes({'h', 'i'}));

// Byte 4 is the version's low byte, byte 6 the header size's low byte and byte 12 the table
// position's low byte. Setting bytes 10 and 11 raises the entry count to 0xFFFF0001. In
// offset_wraps_32_bits, 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32-bit arithmetic. NestedMenu(10) nests
// ten popups.
INSTANTIATE_TEST_SUITE_P(
    Container, MalformedImage,
    ::testing::Values(
        MalformedCase{"empty", {}},
        MalformedCase{"wrong_magic", WithByte(kGoodString, 0, 'X')},
        MalformedCase{"unknown_version", WithByte(kGoodString, 4, 9)},
        MalformedCase{"header_size_too_small", WithByte(kGoodString, 6, 8)},
        MalformedCase{"table_beyond_end", WithByte(kGoodString, 12, 0xF0)},
        MalformedCase{"entry_count_huge", WithByte(WithByte(kGoodString, 11, 0xFF), 10, 0xFF)},
        MalformedCase{"data_beyond_end", OneEntryImage(6, 1, Bytes({'h', 'i'}), 28, 3)},
        MalformedCase{"offset_wraps_32_bits", OneEntryImage(6, 1, Bytes({'h', 'i'}), 0xFFFFFFF0u, 0x20)},
        MalformedCase{"menu_nested_too_deep", OneEntryImage(4, 105, NestedMenu(10))},
        MalformedCase{"menu_with_trailing_bytes", OneEntryImage(4, 105, Bytes({0, 0, 7}))},
        MalformedCase{"menu_item_kind_unknown", OneEntryImage(4, 105, Bytes({1, 0, 9, 0, 0, 0, 0, 0}))},
        MalformedCase{"menu_count_beyond_data", OneEntryImage(4, 105, Bytes({0xFF, 0xFF}))},
        MalformedCase{"accelerator_size_mismatch", OneEntryImage(9, 104, Bytes({2, 0, 0, 0, 0x71, 0, 0x44, 0x9c}))},
        MalformedCase{"accelerator_unknown_modifier", OneEntryImage(9, 104, Bytes({1, 0, 0x80, 0, 0x71, 0, 0x44, 0x9c}))},
        MalformedCase{"version_bad_signature", OneEntryImage(16, 1, std::vector<uint8_t>(54, 0))},
        MalformedCase{"dialog_truncated", OneEntryImage(5, 110, Bytes({0, 0, 0, 0, 1}))},
        MalformedCase{"bitmap_pixels_missing",
                      OneEntryImage(2, 107, [] {
                        // A 64 x 64 picture one byte short of its pixel data.
                        auto dib = plimo::testing::TinyDib(64, 64);
                        dib.resize(dib.size() - 1);
                        return dib;
                      }())},
        MalformedCase{"icon_not_a_dib", OneEntryImage(3, 106, Bytes({1, 2, 3}))}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ContainerFormat, DuplicateIdIsRefusedButUnknownTypesArePassedOver) {
  // Two entries: (6, 1) twice.
  std::vector<uint8_t> dup = OneEntryImage(6, 1, Bytes({'a'}), 40);
  dup[8] = 2;                                  // entry count
  // Copies the 12-byte entry at 16-27 and inserts it right after itself, so both entries name type
  // 6, id 1. The offset 40 passed above points past the now 40-byte header and table, where the
  // payload moves.
  const std::vector<uint8_t> entry(dup.begin() + 16, dup.begin() + 28);
  dup.insert(dup.begin() + 28, entry.begin(), entry.end());
  ResourceContents read;
  EXPECT_EQ(ParseResourceImage(dup, read), kErrorBadExeFormat);

  // An entry of type 77 is skipped: the parse succeeds and yields empty contents.
  EXPECT_EQ(ParseResourceImage(OneEntryImage(77, 1, Bytes({1, 2, 3})), read), kErrorSuccess);
  EXPECT_EQ(read, ResourceContents{});
}

TEST(ContainerFormat, UnrepresentableContentsGiveNoImage) {
  ResourceContents tooLong;
  // A 70000-byte text is more than a 16-bit count can hold, so serializing must produce no bytes
  // at all.
  tooLong.menus[1].items.push_back({MenuItem::Kind::kCommand, 1, std::string(70000, 'x'), false, false, {}});
  EXPECT_TRUE(SerializeResourceImage(tooLong).empty());

  ResourceContents badDib;
  // Three bytes are not a DIB, so the contents are also refused when writing.
  badDib.bitmaps[1] = {1, 2, 3};
  EXPECT_TRUE(SerializeResourceImage(badDib).empty());
}

}  // namespace
}  // namespace plimo::platform
