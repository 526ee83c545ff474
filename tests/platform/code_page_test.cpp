#include "plimo/platform/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
                      ToPageCase{"\xF0\x9F\x98\x80 ok", 932, "? ok", false},  // outside the BMP
                      // Page 932 takes these one way only: they would come back as other characters.
                      ToPageCase{"Yen\xC2\xA5", 932, "Yen\\", false},
                      ToPageCase{"\xE3\x80\x9C", 932, "\x81\x60", false},  // wave dash
                      ToPageCase{"\xE2\x80\x94", 932, "\x81\x5C", false},  // em dash
                      ToPageCase{"\xC5\x81ukasz", 1252, "?ukasz", false}));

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

struct OutsideCase {
  const char* utf8;
  uint32_t page;
  std::vector<std::string> outside;
};

class Outside : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(Outside, NamesEveryCharacterThatDoesNotComeBack) {
  const auto& c = GetParam();
  EXPECT_EQ(CharactersOutsideCodePage(c.utf8, c.page), c.outside);
  EXPECT_EQ(Utf8ToCodePageExact(c.utf8, c.page).has_value(), c.outside.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Outside,
    ::testing::Values(
        OutsideCase{"\xE5\xB1\xB1\xE7\x94\xB0 \xEF\xBD\x9E\xEF\xBC\x8D", 932, {}},  // full-width tilde and minus
        OutsideCase{"Caf\xC3\xA9 \xE2\x82\xAC", 1252, {}},
        // The eight characters page 932 takes one way only: ¥ ‾ 〜 − — ‖ ¢ ¬.
        OutsideCase{"\xC2\xA5\xE2\x80\xBE\xE3\x80\x9C\xE2\x88\x92\xE2\x80\x94\xE2\x80\x96\xC2\xA2\xC2\xAC",
                    932,
                    {"\xC2\xA5", "\xE2\x80\xBE", "\xE3\x80\x9C", "\xE2\x88\x92", "\xE2\x80\x94",
                     "\xE2\x80\x96", "\xC2\xA2", "\xC2\xAC"}},
        // "Łukasz Żółw": the o with acute is in page 1252, the others are not.
        OutsideCase{"\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82w", 1252, {"\xC5\x81", "\xC5\xBB", "\xC5\x82"}},
        OutsideCase{"\xC5\x81\xC5\x81\xC3\xB3", 932, {"\xC5\x81", "\xC3\xB3"}},  // each named once
        OutsideCase{"a\xFF" "b\xE3\x82", 1252, {"\xEF\xBF\xBD"}}));  // malformed bytes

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
