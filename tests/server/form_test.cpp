// The server's reading of the posted form: bodies built by the game's own form code, then bent.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "plimo/online/score_code.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/code_page.h"
#include "plimo/server/form_text.h"
#include "plimo/server/score_form.h"

namespace plimo::server {
namespace {

// Code page in which the game's form code encodes the fields and from which the server converts
// them to UTF-8. The comment in GoodForm and kanji30 are byte strings in this code page.
constexpr uint32_t kJapanese = 932;

// Reads the fields as a UTC calendar time through timegm, so the result does not depend on the
// machine's time zone. tm_year counts from 1900 and tm_mon from 0, so Utc(2026, 12, 12, ...) sets
// them to 126 and 11.
int64_t Utc(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return static_cast<int64_t>(::timegm(&tm));
}

// The instant every check is made at. A completion one day after it, 2026-12-13 12:00:00, still
// passes, and one second later it is refused as a future date.
const int64_t kNow = Utc(2026, 12, 12, 12, 0, 0);

// By default this is a time of 75432 ms finished 2009-03-07 14:05:09, not upside down, which are
// the values the first test reads back. The code is 24 characters long, since dropping one gives
// the 23 of a refusal case.
std::string Code(uint32_t timeMs = 75432, online::ScoreDateTime when = {2009, 3, 7, 14, 5, 9}, bool upside = false) {
  return online::FormatScoreCode(timeMs, when, upside, 4);
}

// The fields come back changed only where the server normalises them: sex 1 as 'F', the doubled
// blanks in the name as single ones, and the two code page bytes of the comment as one UTF-8
// character. Markup and quotes stay as they are.
online::ScoreForm GoodForm() {
  online::ScoreForm f;
  f.code = Code();
  f.sex = 1;
  f.playerId = "AB12CZ";
  f.name = "Tom  &  Jerry";
  f.comment = "\x83\x41 <b>fast</b> \"yes\"";  // a katakana letter, then markup
  f.mail = "tom@example.org";
  f.homePage = "http://a-b.c/~tom?x=1&y=2";
  return f;
}

// Exactly the body the game posts, so the refusal cases bend real text.
std::string Body(const online::ScoreForm& f) { return online::BuildScoreForm(f, kJapanese); }

// version is never set on the form, so "V2.12" comes from BuildScoreForm. userName stays empty
// because userNameEnabled is left false.
TEST(CheckScoreForm, AcceptsTheGamesFormAndDecodesEveryField) {
  const FormCheck check = CheckScoreForm(Body(GoodForm()), kNow);
  ASSERT_TRUE(check.ok) << check.status << " " << check.reason;
  const ScoreEntry& e = check.entry;
  EXPECT_EQ(e.code, Code());
  EXPECT_EQ(e.timeMs, 75432u);
  EXPECT_EQ(e.completion, (CompletionTime{2009, 3, 7, 14, 5, 9}));
  EXPECT_FALSE(e.upsideDown);
  EXPECT_EQ(e.sex, 'F');
  EXPECT_EQ(e.playerId, "AB12CZ");
  EXPECT_EQ(e.version, "V2.12");
  EXPECT_EQ(e.name, "Tom & Jerry");
  EXPECT_EQ(e.comment, "\xE3\x82\xA2 <b>fast</b> \"yes\"");  // U+30A2 in UTF-8
  EXPECT_EQ(e.mail, "tom@example.org");
  EXPECT_EQ(e.homePage, "http://a-b.c/~tom?x=1&y=2");
  EXPECT_EQ(e.userName, "");
}

// Covers a leap day at its last second, and a user name, which is only sent once userNameEnabled
// is set.
TEST(CheckScoreForm, UpsideDownFlagAndUserName) {
  online::ScoreForm f = GoodForm();
  f.code = Code(31000, {2024, 2, 29, 23, 59, 59}, true);
  f.userNameEnabled = true;
  f.userName = "taro";
  const FormCheck check = CheckScoreForm(Body(f), kNow);
  ASSERT_TRUE(check.ok) << check.reason;
  EXPECT_TRUE(check.entry.upsideDown);
  EXPECT_EQ(check.entry.completion, (CompletionTime{2024, 2, 29, 23, 59, 59}));
  EXPECT_EQ(check.entry.userName, "taro");
}

TEST(CheckScoreForm, Refusals) {
  const std::string good = Body(GoodForm());
  std::string tampered = good;
  // Index 5 + 10 is a digit of the code, ten past the five characters of "hush=". A '9' wraps to
  // '0' and any other digit goes up by one, so the code keeps its shape and only its own check can
  // refuse it.
  tampered[5 + 10] = tampered[5 + 10] == '9' ? '0' : static_cast<char>(tampered[5 + 10] + 1);
  // Changes the first place `from` occurs in the good body. A `from` that is not there makes find
  // return npos and replace throw std::out_of_range, so every pattern must match the body as
  // BuildScoreForm writes it.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string b = good;
    b.replace(b.find(from), from.size(), to);
    return b;
  };
  // Changes the form before it is encoded, so a length such as 31 is the length of the typed text,
  // not of the encoded body.
  auto withForm = [](auto change) {
    online::ScoreForm f = GoodForm();
    change(f);
    return Body(f);
  };
  struct Case {
    const char* what;
    std::string body;
    std::string_view status;
  };
  const Case cases[] = {
      {"empty body", "", reply::kMissingField},
      {"one digit of the code changed", tampered, reply::kBadCode},
      {"code of 23 digits", replaced("hush=" + Code(), "hush=" + Code().substr(1)), reply::kBadCode},
      {"code with a letter", replaced("hush=" + Code().substr(0, 3), "hush=" + Code().substr(0, 2) + "x"),
       reply::kBadCode},
      {"no code", replaced("hush=" + Code() + "&", ""), reply::kMissingField},
      {"no sex", replaced("&sex=F", ""), reply::kMissingField},
      {"no player id", replaced("&score=AB12CZ", ""), reply::kMissingField},
      {"no version", replaced("&ver=V2.12", ""), reply::kMissingField},
      {"sex letter unknown", replaced("sex=F", "sex=X"), reply::kBadField},
      {"sex in lower case", replaced("sex=F", "sex=f"), reply::kBadField},
      {"player id in lower case", replaced("score=AB12CZ", "score=ab12cz"), reply::kBadField},
      {"player id of seven", replaced("score=AB12CZ", "score=AB12CZ7"), reply::kBadField},
      {"version with a percent escape", replaced("ver=V2.12", "ver=V2%0A"), reply::kBadField},
      {"empty version", replaced("ver=V2.12", "ver="), reply::kBadField},
      {"name of 31", withForm([](auto& f) { f.name = std::string(31, 'n'); }), reply::kTooLong},
      {"comment of 81", withForm([](auto& f) { f.comment = std::string(81, 'c'); }), reply::kTooLong},
      {"mail of 65", withForm([](auto& f) { f.mail = std::string(65, 'm'); }), reply::kTooLong},
      {"home page of 65", withForm([](auto& f) { f.homePage = std::string(65, 'h'); }), reply::kTooLong},
      {"user name of 31",
       withForm([](auto& f) {
         f.userNameEnabled = true;
         f.userName = std::string(31, 'u');
       }),
       reply::kTooLong},
      {"line break in the comment", replaced("&comment=", "&comment=a%0Ab"), reply::kBadField},
      {"zero byte in the name", replaced("&engname=", "&engname=%00"), reply::kBadField},
      {"cut percent escape", withForm([](auto& f) { f.homePage = ""; }) + "&homepage=%4", reply::kMalformed},
      {"percent escape that is no hex", replaced("&mailto=", "&mailto=%G1"), reply::kMalformed},
      {"a key twice", good + "&sex=M", reply::kMalformed},
      {"a pair without =", good + "&junk", reply::kMalformed},
      {"a trailing &", good + "&", reply::kMalformed},
      {"time of 1'45.000", withForm([](auto& f) { f.code = Code(105000); }), reply::kNotQualifying},
      {"time of 0", withForm([](auto& f) { f.code = Code(0); }), reply::kNotQualifying},
      {"under 30 s as Female", withForm([](auto& f) { f.code = Code(29999); }), reply::kNotQualifying},
      {"under 30 s as Male",
       withForm([](auto& f) {
         // Sex 0 is the Male of the case name. Under 30 s is refused for Male and Female alike,
         // while Other passes at 29999 in the next test.
         f.code = Code(12000);
         f.sex = 0;
       }),
       reply::kNotQualifying},
      {"finished more than a day ahead of UTC",
       withForm([](auto& f) { f.code = Code(50000, {2026, 12, 13, 12, 0, 1}); }), reply::kFutureDate},
      {"17 KiB", good + "&comment2=" + std::string(17 * 1024, 'x'), reply::kTooLarge},
  };
  // Each body must fail with exactly the status named, so a case caught by an earlier check than
  // intended shows up as a wrong status.
  for (const Case& c : cases) {
    const FormCheck check = CheckScoreForm(c.body, kNow);
    EXPECT_FALSE(check.ok) << c.what;
    EXPECT_EQ(check.status, c.status) << c.what << ": " << check.reason;
    EXPECT_FALSE(check.reason.empty()) << c.what;
  }
}

// Each edge is one below a refusal: 30 characters for the name, 80 for the comment, 64 for mail
// and home page, and times of 104999 ms and 30000 ms.
TEST(CheckScoreForm, LimitsAreCountedInCharactersAndEdgesPass) {
  struct Case {
    const char* what;
    online::ScoreForm form;
  };
  auto with = [](auto change) {
    online::ScoreForm f = GoodForm();
    change(f);
    return f;
  };
  std::string kanji30;
  for (int i = 0; i < 30; ++i) kanji30 += "\x88\x9F";  // 30 double-byte characters, 60 bytes
  const Case cases[] = {
      {"name of 30", with([](auto& f) { f.name = std::string(30, 'n'); })},
      {"comment of 80", with([](auto& f) { f.comment = std::string(80, 'c'); })},
      {"comment of 30 double-byte characters", with([&](auto& f) { f.comment = kanji30; })},
      {"mail and home page of 64", with([](auto& f) { f.mail = f.homePage = std::string(64, 'x'); })},
      {"no comment, no home page", with([](auto& f) { f.comment = f.homePage = ""; })},
      {"finished a day ahead of UTC", with([](auto& f) { f.code = Code(50000, {2026, 12, 13, 12, 0, 0}); })},
      {"time just under 1'45", with([](auto& f) { f.code = Code(104999); })},
      {"30 s as Female", with([](auto& f) { f.code = Code(30000); })},
      {"under 30 s as Other",
       with([](auto& f) {
         f.code = Code(29999);
         f.sex = 2;
       })},
      {"comment of quotes only, each ten bytes encoded", with([](auto& f) { f.comment = std::string(80, '"'); })},
      {"name and mail empty, so left out of the form", with([](auto& f) { f.name = f.mail = ""; })},
      {"name and mail of blanks, which the game leaves out too", with([](auto& f) {
         f.name = "   ";
         f.mail = "\x81\x40 ";
       })},
  };
  for (const Case& c : cases) {
    const FormCheck check = CheckScoreForm(Body(c.form), kNow);
    EXPECT_TRUE(check.ok) << c.what << ": " << check.status << " " << check.reason;
  }
}

// The expected value is the game's own normalised text in UTF-8, so the round trip through
// EncodeFormText and FormValueToUtf8 neither loses nor adds anything, whatever blanks, ampersands,
// percent signs or markup the text holds.
TEST(FormText, DecodingUndoesTheGamesEncoding) {
  // Whatever the game encodes comes back as the normalised text, entities and all.
  const char* texts[] = {"plain",          "a-b.c",           "Tom  &  Jerry",  "&amp; typed as is",
                         "&lt;b&gt;",      "<script>x</script>", "50% + 1",     "\"'\\`",
                         "&nbsp;&",        "&&&;;",           "  x  ",          "\x83\x41\x88\x9F\x81\x40z"};
  for (const char* text : texts) {
    const std::optional<std::string> decoded = FormValueToUtf8(online::EncodeFormText(text, kJapanese));
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(*decoded, platform::CodePageToUtf8(online::NormalizeFormText(text, kJapanese), kJapanese)) << text;
  }
}

TEST(FormText, PercentAndEntities) {
  // '+' decodes to a blank, and hex digits may be in either case: %41 is 'A' and %4a is 'J'.
  EXPECT_EQ(PercentDecode("a%41%4a+b"), "aAJ b");
  // An escape cut short or holding a non-hex digit makes the whole value nullopt instead of being
  // passed on.
  EXPECT_EQ(PercentDecode("%"), std::nullopt);
  EXPECT_EQ(PercentDecode("%4"), std::nullopt);
  EXPECT_EQ(PercentDecode("%4G"), std::nullopt);
  // Entities are undone in one pass only, so "&amp;lt;" becomes "&lt;", not "<". &nbsp; becomes a
  // blank, while the unknown "&copy;" and a lone '&' stay as they are.
  EXPECT_EQ(UnescapeEntities("&amp;lt; &lt;&gt;&quot;&nbsp;&amp;&copy;&"), "&lt; <>\" &&copy;&");
  // Bytes that are no code page 932 character do not pass through as they are.
  EXPECT_EQ(FormValueToUtf8("%83"), "\xEF\xBF\xBD");
  // Counts code points, not bytes: the five bytes here, of which U+30A2 takes three, are 3
  // characters.
  EXPECT_EQ(Utf8Length("a\xE3\x82\xA2z"), 3u);
}

}  // namespace
}  // namespace plimo::server
