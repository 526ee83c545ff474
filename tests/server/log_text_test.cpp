// Client texts in log lines: nothing a client sends may end a line, forge one or drive a terminal.
#include <gtest/gtest.h>

#include "plimo/server/log_text.h"

namespace plimo::server {
namespace {

// Blanks are escaped too, as "\x20", and bytes use lowercase hex. The backslash becomes \x5c,
// valid UTF-8 stays except C1 controls and U+2028, and invalid sequences are escaped byte by byte.
TEST(LogField, EscapesWhatCouldForgeOrColourALine) {
  const struct {
    const char* what;
    std::string text;
    std::string logged;
  } cases[] = {
      {"plain path", "/ktw/plimo/", "/ktw/plimo/"},
      {"empty", "", "-"},
      {"line break and a forged line", "/a\n2026-01-01 x", "/a\\x0a2026-01-01\\x20x"},
      {"carriage return, tab, zero", "a\rb\tc" + std::string(1, '\0'), "a\\x0db\\x09c\\x00"},
      {"terminal escape", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {"backslash, so an escape cannot be faked", "a\\x0a", "a\\x5cx0a"},
      {"valid UTF-8 kept", "\xE3\x82\xA2\xC3\xA9\xF0\x9F\x98\x80", "\xE3\x82\xA2\xC3\xA9\xF0\x9F\x98\x80"},
      {"C1 control and line separator", "\xC2\x85|\xE2\x80\xA8", "\\xc2\\x85|\\xe2\\x80\\xa8"},
      {"not UTF-8: stray, overlong, cut, surrogate", "\xFF|\xC0\xAF|\xE3\x82|\xED\xA0\x80",
       "\\xff|\\xc0\\xaf|\\xe3\\x82|\\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogField(c.text), c.logged) << c.what;
}

TEST(LogField, CutsALongTextAtTheBound) {
  // The bound keeps 10 characters and marks the cut with "...".
  EXPECT_EQ(LogField(std::string(300, 'a'), 10), "aaaaaaaaaa...");
  const std::string escaped = LogField(std::string(300, '\n'), 20);
  // The bound may be overrun by up to 4 bytes, the length of one escape, before the three dots.
  EXPECT_LE(escaped.size(), 20u + 4 + 3);
  EXPECT_EQ(escaped.substr(escaped.size() - 3), "...");
  // A text exactly at the bound is kept without dots.
  EXPECT_EQ(LogField("abc", 3), "abc");
}

}  // namespace
}  // namespace plimo::server
