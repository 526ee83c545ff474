// Form texts and the form body byte for byte, the plain-text test, and reading the reply.
#include <gtest/gtest.h>

#include <string>

#include "plimo/online/score_form.h"

namespace plimo::online {
namespace {

// Code page numbers handed to the encoder: in 932 some bytes lead a two-byte character, while 1252
// has only single bytes.
constexpr uint32_t kJapanese = 932;
constexpr uint32_t kWestern = 1252;

struct EncodeCase {
  const char* what;
  std::string text;
  uint32_t codePage;
  std::string encoded;
};

// The steps run in order: trim both ends, turn each run of blanks into one &nbsp;, replace &, ", <
// and > with entities, then percent-encode every byte that is not a letter or digit in upper-case
// hex. In 932 both bytes of a pair are encoded even when the trail byte is a letter or backslash,
// and 0x81 0x40 counts as a blank; in 1252 the same 0x41 stays A.
TEST(EncodeFormText, Cases) {
  const EncodeCase cases[] = {
      {"blanks collapse, then entities, then percent bytes", "Tom  &  Jerry", kWestern,
       "Tom%26nbsp%3B%26amp%3B%26nbsp%3BJerry"},
      {"punctuation", "a-b.c", kWestern, "a%2Db%2Ec"},
      {"letters and digits stay", "Abc09xyZ", kJapanese, "Abc09xyZ"},
      {"quote and angle brackets", "\"<b>\"", kWestern, "%26quot%3B%26lt%3Bb%26gt%3B%26quot%3B"},
      {"ends trimmed", " \t x \r\n", kWestern, "x"},
      {"blanks only", "   ", kWestern, ""},
      {"double-byte with a letter as second byte", "\x83\x41", kJapanese, "%83%41"},
      {"double-byte with a backslash as second byte", "\x95\x5C", kJapanese, "%95%5C"},
      {"the same bytes in a single-byte code page", "\x83\x41", kWestern, "%83A"},
      {"full-width blank", "a\x81\x40\x81\x40 b", kJapanese, "a%26nbsp%3Bb"},
      {"full-width blank at the ends", "\x81\x40x\x81\x40", kJapanese, "x"},
      {"a double-byte character ending in 0x40 is no blank", "\x88\x40", kJapanese, "%88%40"},
      {"plus sign and percent", "1+1=2%", kWestern, "1%2B1%3D2%25"},
      {"accented letter", "caf\xE9", kWestern, "caf%E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeFormText(c.text, c.codePage), c.encoded) << c.what;
}

// Plain means bytes 0x20..0x7E, plus complete lead-and-trail pairs in 932 when doubleByteAllowed.
// Single-byte katakana, a lone lead byte at the end and any byte above 0x7E in 1252 all fail.
TEST(IsPlainText, Cases) {
  struct Case {
    const char* what;
    std::string text;
    uint32_t codePage;
    bool doubleByteAllowed;
    bool plain;
  };
  const Case cases[] = {
      {"printable ASCII", " !~AZaz09", kWestern, false, true},
      {"empty", "", kWestern, false, true},
      {"line break", "a\r\nb", kWestern, true, false},
      {"tab", "a\tb", kJapanese, true, false},
      {"delete", "a\x7F", kWestern, true, false},
      {"double-byte allowed", "\x83\x41\x88\x9F", kJapanese, true, true},
      {"double-byte refused", "a\x83\x41", kJapanese, false, false},
      {"single-byte katakana", "\xB1", kJapanese, true, false},
      {"lead byte without its trail byte", "ab\x83", kJapanese, true, false},
      {"trail byte outside ASCII is taken with its lead", "\x81\x80", kJapanese, true, true},
      {"accented letter in a single-byte code page", "caf\xE9", kWestern, true, false},
      {"no lead bytes in a single-byte code page", "\x83\x41", kWestern, true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainText(c.text, c.doubleByteAllowed, c.codePage), c.plain) << c.what;
}

// A form with only the required fields; sex 1 is sent as F.
ScoreForm BaseForm() {
  ScoreForm f;
  f.code = "434715827272666218520248";
  f.sex = 1;
  f.playerId = "AB12YZ";
  f.name = "Hanako";
  f.mail = "h@example.org";
  return f;
}

// The keys appear as hush, sex, score, ver, engname, mailto; score carries the player id, ver is
// always V2.12, and '@' and '.' are percent-encoded like any punctuation.
TEST(BuildScoreForm, SixKeysWhenCommentAndHomePageAreEmpty) {
  EXPECT_EQ(BuildScoreForm(BaseForm(), kWestern),
            "hush=434715827272666218520248&sex=F&score=AB12YZ&ver=V2.12&engname=Hanako"
            "&mailto=h%40example%2Eorg");
}

// Full key order: hush, sex, score, ver, username, engname, comment, mailto, homepage; sex 0 is
// sent as M.
TEST(BuildScoreForm, EveryFieldInItsOrder) {
  ScoreForm f = BaseForm();
  f.sex = 0;
  f.userNameEnabled = true;
  f.userName = "\x83\x41";
  f.comment = "hi there";
  f.homePage = "http://a.b/";
  EXPECT_EQ(BuildScoreForm(f, kJapanese),
            "hush=434715827272666218520248&sex=M&score=AB12YZ&ver=V2.12&username=%83%41&engname=Hanako"
            "&comment=hi%26nbsp%3Bthere&mailto=h%40example%2Eorg&homepage=http%3A%2F%2Fa%2Eb%2F");
}

TEST(BuildScoreForm, SentFieldsFollowTheTypedTexts) {
  ScoreForm blanks = BaseForm();
  // Sex 2 is sent as O; the comment key stays because its text is not empty before trimming,
  // though its value ends up empty.
  blanks.sex = 2;
  blanks.comment = "   ";
  EXPECT_EQ(BuildScoreForm(blanks, kWestern),
            "hush=434715827272666218520248&sex=O&score=AB12YZ&ver=V2.12&engname=Hanako&comment="
            "&mailto=h%40example%2Eorg")
      << "a comment of blanks is sent, empty";

  ScoreForm disabled = BaseForm();
  disabled.userName = "Taro";  // a user name is sent only from an enabled field
  EXPECT_EQ(BuildScoreForm(disabled, kWestern), BuildScoreForm(BaseForm(), kWestern));
}

// 268 quotes each become %26quot%3B, 10 bytes, so the values alone take 2680 bytes; the body must
// not be cut at any fixed size.
TEST(BuildScoreForm, GrowsPastTheLargestTexts) {
  ScoreForm f = BaseForm();
  f.userNameEnabled = true;
  f.userName = std::string(30, '"');
  f.name = std::string(30, '"');
  f.comment = std::string(80, '"');
  f.mail = std::string(64, '"');
  f.homePage = std::string(64, '"');
  const std::string body = BuildScoreForm(f, kWestern);
  EXPECT_GT(body.size(), 2700u);
  EXPECT_EQ(body.substr(body.size() - 10), "%26quot%3B");
}

// A reply is accepted exactly when it has at least 3 bytes and its second byte is '0': "10
// refused" passes, while "01 bad code" and "00" do not.
TEST(IsAcceptedReply, SecondByteZeroOfAtLeastThree) {
  struct Case {
    std::string reply;
    bool accepted;
  };
  const Case cases[] = {{"00 OK", true},  {"000", true}, {"x0y", true},         {"0", false},
                        {"00", false},    {"OK", false}, {"10 refused", true},  {"01 bad code", false},
                        {"<html><body>500</body></html>", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsAcceptedReply(c.reply), c.accepted) << '"' << c.reply << '"';
}

}  // namespace
}  // namespace plimo::online
