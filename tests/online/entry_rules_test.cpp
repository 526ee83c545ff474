// The submission dialog's checks in their order, on UTF-8 texts converted to the player's code page.
#include <gtest/gtest.h>

#include <string>

#include "plimo/online/entry_rules.h"

namespace plimo::online {
namespace {

// Windows code page numbers: 932 for Japanese (Shift_JIS) and 1252 for Western European.
constexpr uint32_t kJapanese = 932;
constexpr uint32_t kWestern = 1252;

// The accepted baseline each case departs from. Sex 0 is the one the case names call Male.
EntryTexts Valid() {
  EntryTexts e;
  e.sex = 0;
  e.name = "Taro";
  e.mail = "taro@example.org";
  return e;
}

struct Case {
  const char* what;
  EntryTexts entry;
  int32_t timeMs;
  uint32_t codePage;
  EntryVerdict verdict;
};

// Copies the baseline and applies one change, so each case shows only what differs.
template <typename Change>
EntryTexts With(Change change) {
  EntryTexts e = Valid();
  change(e);
  return e;
}

constexpr EntryVerdict kAccepted{true, EntryField::None, 0};

TEST(ValidateEntry, ChecksInOrder) {
  // The expected verdicts fix the order of checks: sex, user name, name, comment, mail, home page,
  // and then the time. A missing value carries message 0, a bad character carries
  // kMsgInvalidCharacter, and a missing sex names no field. A name must be plain single-byte text
  // even where the code page holds more. A name of blanks counts as filled. A time under 30000 ms
  // is refused for sexes 0 and 1, with 29999 refused and 30000 accepted, while sex 2 is not held
  // to it.
  const Case cases[] = {
      {"valid", Valid(), 50000, kWestern, kAccepted},
      {"no sex chosen", With([](auto& e) { e.sex = -1; }), 50000, kWestern, {false, EntryField::None, 0}},
      {"no sex beats a bad name", With([](auto& e) { e.sex = -1; e.name = "a\nb"; }), 50000, kWestern,
       {false, EntryField::None, 0}},
      {"enabled user name empty", With([](auto& e) { e.userNameEnabled = true; }), 50000, kWestern,
       {false, EntryField::UserName, 0}},
      {"enabled user name not plain", With([](auto& e) { e.userNameEnabled = true; e.userName = "a\tb"; }), 50000,
       kWestern, {false, EntryField::UserName, kMsgInvalidCharacter}},
      {"enabled user name may be double-byte",
       With([](auto& e) { e.userNameEnabled = true; e.userName = "\xE5\xA4\xAA\xE9\x83\x8E"; }), 50000, kJapanese,
       kAccepted},
      {"disabled user name is not looked at", With([](auto& e) { e.userName = "a\nb"; }), 50000, kWestern, kAccepted},
      {"name empty", With([](auto& e) { e.name.clear(); }), 50000, kWestern, {false, EntryField::Name, 0}},
      {"name of blanks is not empty", With([](auto& e) { e.name = "  "; }), 50000, kWestern, kAccepted},
      {"double-byte name", With([](auto& e) { e.name = "\xE3\x82\xA2"; }), 50000, kJapanese,
       {false, EntryField::Name, kMsgInvalidCharacter}},
      {"half-width katakana name", With([](auto& e) { e.name = "\xEF\xBD\xB1"; }), 50000, kJapanese,
       {false, EntryField::Name, kMsgInvalidCharacter}},
      {"accented name", With([](auto& e) { e.name = "Ren\xC3\xA9"; }), 50000, kWestern,
       {false, EntryField::Name, kMsgInvalidCharacter}},
      {"bad name beats a bad comment", With([](auto& e) { e.name = "a\nb"; e.comment = "c\nd"; }), 50000, kWestern,
       {false, EntryField::Name, kMsgInvalidCharacter}},
      {"double-byte comment", With([](auto& e) { e.comment = "\xE6\xBC\xA2\xE5\xAD\x97"; }), 50000, kJapanese,
       kAccepted},
      {"comment the code page cannot hold", With([](auto& e) { e.comment = "\xE6\xBC\xA2"; }), 50000, kWestern,
       {false, EntryField::Comment, kMsgInvalidCharacter}},
      {"comment with a line break", With([](auto& e) { e.comment = "one\ntwo"; }), 50000, kJapanese,
       {false, EntryField::Comment, kMsgInvalidCharacter}},
      {"mail the code page cannot hold", With([](auto& e) { e.mail = "\xF0\x9F\x98\x80"; }), 50000, kJapanese,
       {false, EntryField::Mail, kMsgInvalidCharacter}},
      // Page 932 takes these one way only: "Yen¥" would reach the server as "Yen\".
      {"name with a yen sign", With([](auto& e) { e.name = "Yen\xC2\xA5"; }), 50000, kJapanese,
       {false, EntryField::Name, kMsgInvalidCharacter}},
      {"comment with a wave dash", With([](auto& e) { e.comment = "a\xE3\x80\x9C" "b"; }), 50000, kJapanese,
       {false, EntryField::Comment, kMsgInvalidCharacter}},
      {"mail with a not sign", With([](auto& e) { e.mail = "\xC2\xAC@x"; }), 50000, kJapanese,
       {false, EntryField::Mail, kMsgInvalidCharacter}},
      {"comment with a full-width tilde", With([](auto& e) { e.comment = "\xEF\xBD\x9E"; }), 50000, kJapanese,
       kAccepted},
      {"Polish comment", With([](auto& e) { e.comment = "\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82w"; }), 50000,
       kWestern, {false, EntryField::Comment, kMsgInvalidCharacter}},
      {"mail empty", With([](auto& e) { e.mail.clear(); }), 50000, kWestern, {false, EntryField::Mail, 0}},
      {"home page not plain", With([](auto& e) { e.homePage = "http://a\x7F"; }), 50000, kWestern,
       {false, EntryField::HomePage, kMsgInvalidCharacter}},
      {"bad home page beats a short time", With([](auto& e) { e.homePage = "\t"; }), 100, kWestern,
       {false, EntryField::HomePage, kMsgInvalidCharacter}},
      {"short time as Male", Valid(), 29999, kWestern, {false, EntryField::None, kMsgInvalidSex}},
      {"short time as Female", With([](auto& e) { e.sex = 1; }), 25000, kWestern,
       {false, EntryField::None, kMsgInvalidSex}},
      {"short time as Other", With([](auto& e) { e.sex = 2; }), 25000, kWestern, kAccepted},
      {"30 s as Female", With([](auto& e) { e.sex = 1; }), 30000, kWestern, kAccepted},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateEntry(c.entry, c.timeMs, c.codePage), c.verdict) << c.what;
}

TEST(IsPlainUtf8Text, EveryPrintableAsciiCharacterIsPlainInBothCodePages) {
  std::string ascii;
  // Covers 0x20 through 0x7E, every printable ASCII character.
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  for (uint32_t codePage : {kJapanese, kWestern}) {
    EXPECT_TRUE(IsPlainUtf8Text(ascii, false, codePage)) << codePage;
    // The conversion must keep each ASCII byte as it is in both code pages, including backslash
    // and tilde.
    const ScoreForm form = FormOfEntry(With([&](auto& e) { e.comment = ascii; }), "1", "A", codePage);
    EXPECT_EQ(form.comment, ascii) << codePage << ": backslash and tilde keep their bytes";
  }
}

TEST(FitToCodePageLimit, CountsBytesOfTheCodePage) {
  struct Fit {
    const char* what;
    std::string text;
    size_t limit;
    uint32_t codePage;
    std::string kept;
  };
  // The limit counts bytes in the target code page, while the kept text stays UTF-8. Two kanji
  // plus x with limit 3 keeps one kanji of two bytes, because the second would reach four. Three
  // accented letters are six UTF-8 bytes but three bytes in 1252, so limit 2 keeps two of them.
  const Fit cases[] = {
      {"short enough", "abc", 3, kWestern, "abc"},
      {"cut", "abcdef", 4, kWestern, "abcd"},
      {"a double-byte character takes two", "\xE6\xBC\xA2\xE5\xAD\x97x", 3, kJapanese, "\xE6\xBC\xA2"},
      {"never half a character", "a\xE6\xBC\xA2", 2, kJapanese, "a"},
      {"an accented letter is one byte in 1252", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, kWestern, "\xC3\xA9\xC3\xA9"},
      {"nothing fits", "\xE6\xBC\xA2", 1, kJapanese, ""},
      {"a huge paste", std::string(1 << 20, 'p'), 80, kWestern, std::string(80, 'p')},
      {"limit 0", "abc", 0, kWestern, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FitToCodePageLimit(c.text, c.limit, c.codePage), c.kept) << c.what;
}

TEST(FormOfEntry, TextsTravelInTheCodePage) {
  EntryTexts e = Valid();
  e.sex = 2;
  e.comment = "\xE3\x82\xA2 ok";  // katakana A: 0x83 0x41 in code page 932
  const ScoreForm form = FormOfEntry(e, "434715827272666218520248", "QWE123", kJapanese);
  // The form carries code-page bytes, not UTF-8.
  EXPECT_EQ(form.comment, "\x83\x41 ok");
  // Sex 2 travels as "O". A space becomes "&nbsp;" before percent-encoding, giving %26nbsp%3B. The
  // code-page bytes are sent as %83%41 even though 0x41 is a letter, and '@' and '.' in the mail
  // address are encoded too. The name goes out as engname, and the empty user name and home page
  // add no fields.
  EXPECT_EQ(BuildScoreForm(form, kJapanese),
            "hush=434715827272666218520248&sex=O&score=QWE123&ver=V2.12&engname=Taro"
            "&comment=%83%41%26nbsp%3Bok&mailto=taro%40example%2Eorg");
}

}  // namespace
}  // namespace plimo::online
