// The ranking pages: escaping, links, places, and the time and date layouts.
#include <gtest/gtest.h>

#include "plimo/server/pages.h"
#include "plimo/server/score_form.h"

namespace plimo::server {
namespace {

// The first check covers the five characters <, >, &, double quote and single quote, the last as a
// numeric reference; the second shows that bytes above 0x7F pass through unchanged, so multibyte
// text is not escaped byte by byte.
TEST(Pages, EscapingAndLinks) {
  EXPECT_EQ(HtmlEscape("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
  EXPECT_EQ(HtmlEscape("\xE3\x82\xA2 plain"), "\xE3\x82\xA2 plain");
  struct Case {
    const char* text;
    bool link;
  };
  const Case cases[] = {
      {"http://example.org", true},  {"https://example.org/~me?a=1&b=2", true},
      {"HTTP://EXAMPLE.ORG", true},  {"http://", false},
      {"javascript:alert(1)", false}, {"data:text/html,x", false},
      {"ftp://example.org", false},  {"www.example.org", false},
      {"http://a b", false},         {" http://example.org", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.text), c.link) << c.text;
}

// Milliseconds become minutes'seconds.hundredths and the last digit is cut off, not rounded:
// 104999 ms is 1 min 44.999 s, shown as 01'44.99.
TEST(Pages, TimeLayout) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "00'00.00"}, {75432, "01'15.43"}, {104999, "01'44.99"}, {59999, "00'59.99"}, {600000, "10'00.00"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(FormatScoreTime(ms), text) << ms;
}

TEST(Pages, RankingRowsPlacesAndCount) {
  auto entry = [](const char* name, uint32_t ms) {
    ScoreEntry e;
    e.name = name;
    e.timeMs = ms;
    // The fields are year, month, day, hour, minute and second, checked below as 2009/03/07
    // 04:05:09.
    e.completion = {2009, 3, 7, 4, 5, 9};
    // Every row carries a javascript: address, so the page must never turn any of them into a
    // link.
    e.homePage = "javascript:x";
    return e;
  };
  // Ties share a place: b and c both have 40000 ms and both get place 2, and d then takes place 4,
  // not 3. The second argument is the count shown on the page, not the number of rows.
  const std::string page =
      RenderRankingPage({entry("a", 30000), entry("b", 40000), entry("c", 40000), entry("d", 50000)}, 1234);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"place\">2</td><td class=\"name\">c</td>"), std::string::npos) << "ties share";
  EXPECT_NE(page.find("<td class=\"place\">4</td><td class=\"name\">d</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"when\">2009/03/07 04:05:09</td>"), std::string::npos);
  EXPECT_EQ(page.find("href=\"javascript"), std::string::npos);
  EXPECT_NE(page.find("1234 scores registered"), std::string::npos);

  // With no rows there is a notice and no table; a count of 1 takes the singular "score".
  const std::string empty = RenderRankingPage({}, 0);
  EXPECT_NE(empty.find("No scores yet"), std::string::npos);
  EXPECT_EQ(empty.find("<table"), std::string::npos);
  EXPECT_NE(RenderRankingPage({entry("a", 1)}, 1).find("1 score registered"), std::string::npos);

  // A name left empty shows as a dash; the mail address is never on the page.
  ScoreEntry blank = entry("", 45000);
  blank.mail = "secret@example.org";
  // A name of spaces only is shown as a dash too.
  ScoreEntry blanks = entry("   ", 46000);
  const std::string dashes = RenderRankingPage({blank, blanks}, 2);
  EXPECT_NE(dashes.find("<td class=\"name\">-</td><td class=\"time\">00'45.00"), std::string::npos) << dashes;
  EXPECT_NE(dashes.find("<td class=\"name\">-</td><td class=\"time\">00'46.00"), std::string::npos);
  EXPECT_EQ(dashes.find("secret"), std::string::npos);
}

}  // namespace
}  // namespace plimo::server
