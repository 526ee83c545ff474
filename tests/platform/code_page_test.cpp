#include "plimo/platform/code_page.h"

#include <gtest/gtest.h>

namespace plimo::platform {
namespace {

struct ToPageCase {
  const char* utf8;
  uint32_t page;
  std::string bytes;  // with '?' for what the page cannot hold
  bool exact;         // whether the exact conversion succeeds
};

class ToCodePage : public ::testing::TestWithParam<ToPageCase> {};

TEST_P(ToCodePage, ConvertsOrReplacesWithQuestionMark) {
  const auto& c = GetParam();
  EXPECT_EQ(Utf8ToCodePage(c.utf8, c.page), c.bytes);
  const auto exact = Utf8ToCodePageExact(c.utf8, c.page);
  EXPECT_EQ(exact.has_value(), c.exact);
  if (exact) {
    EXPECT_EQ(*exact, c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToCodePage,
    ::testing::Values(ToPageCase{"Tom & Jerry", 1252, "Tom & Jerry", true},
                      ToPageCase{"Caf\xC3\xA9 \xE2\x82\xAC", 1252, "Caf\xE9 \x80", true},
                      ToPageCase{"\xE6\x97\xA5\xE6\x9C\xAC!", 1252, "?" "?!", false},
                      ToPageCase{"a\xFF" "b", 1252, "a?b", false},          // malformed UTF-8
                      ToPageCase{"x\xE3\x82", 1252, "x?", false},           // sequence cut at the end
                      ToPageCase{"\xE3\x82\xA2", 932, "\x83\x41", true},    // katakana A
                      ToPageCase{"\xE5\xB1\xB1\xE7\x94\xB0", 932, "\x8E\x52\x93\x63", true},
                      ToPageCase{"\xE8\xA1\xA8", 932, "\x95\x5C", true},    // second byte is a backslash
                      ToPageCase{"\xC3\xA9t\xC3\xA9", 932, "?t?", false},   // no accented letters in 932
                      ToPageCase{"\xF0\x9F\x98\x80 ok", 932, "? ok", false}));  // outside the BMP

struct ToUtf8Case {
  std::string bytes;
  uint32_t page;
  std::string utf8;
};

class FromCodePage : public ::testing::TestWithParam<ToUtf8Case> {};

TEST_P(FromCodePage, DecodesOrMarksBadBytes) {
  EXPECT_EQ(CodePageToUtf8(GetParam().bytes, GetParam().page), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromCodePage,
    ::testing::Values(ToUtf8Case{"Caf\xE9 \x80", 1252, "Caf\xC3\xA9 \xE2\x82\xAC"},
                      ToUtf8Case{"\x83\x41", 932, "\xE3\x82\xA2"},
                      ToUtf8Case{"\x95\x5C", 932, "\xE8\xA1\xA8"},
                      ToUtf8Case{"ab\x83", 932, "ab\xEF\xBF\xBD"},            // lead byte cut at the end
                      ToUtf8Case{"\xA1\xB1", 932, "\xEF\xBD\xA1\xEF\xBD\xB1"},  // half-width katakana
                      ToUtf8Case{std::string("a\0b", 3), 1252, std::string("a\0b", 3)}));

TEST(CodePage, LanguageChoosesPage) {
  EXPECT_EQ(CodePageForLanguage(0x0411), 932u);
  EXPECT_EQ(CodePageForLanguage(0x0409), 1252u);
  EXPECT_EQ(CodePageForLanguage(0x0407), 1252u);
}

TEST(CodePage, EveryWesternByteSurvivesARoundTrip) {
  // Names read from rank files go to the screen and back unchanged wherever the page defines the byte.
  for (int b = 0x20; b < 0x100; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = CodePageToUtf8(byte, 1252);
    if (utf8 == "\xEF\xBF\xBD") continue;  // one of the five bytes the page leaves undefined
    EXPECT_EQ(Utf8ToCodePage(utf8, 1252), byte) << b;
  }
}

}  // namespace
}  // namespace plimo::platform
