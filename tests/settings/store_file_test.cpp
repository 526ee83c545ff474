/*
 * Tests the text form of the store. FormatStore and ParseStore must carry every value's type and
 * bytes both ways. Key and value names match without regard to case. Hand-written spacing, CRLF
 * endings and free text are accepted. A line that fails to parse is reported with its line and a
 * reason, and is written back exactly as found. ParseStore refuses only input that looks binary
 * and has no key line; notAStore then says why.
 */
#include "plimo/settings/store_file.h"

#include <gtest/gtest.h>

namespace plimo::settings {
namespace {

// The whole literal, zero bytes included, without its terminator.
template <size_t N>
std::string WithZeros(const char (&text)[N]) {
  return std::string(text, N - 1);
}

TEST(StoreFileTest, ValuesSurviveFormatAndParse) {
  // Beside plain dwords and strings, these cover data no ordinary form describes: an unknown type
  // 7, a string without terminator, a one-byte dword and empty binary data. Each must come back
  // with the same type and bytes.
  const StoreValue values[] = {
      DwordValue("WallMode", 1),
      DwordValue("WindowLeft", 0x80000000u),
      StringValue("UserName", "plain"),
      StringValue("Empty", ""),
      StringValue("Escapes", "q\"b\\n\nr\rt\tc\x01\x7f end"),
      StringValue("Utf8", "/home/j\xc3\xb6rg/wall.bmp"),
      StringValue("name with \"quote\"", "x"),
      {"Binary", kRegBinary, {0x00, 0xff, 0x10}},
      {"Typed", 7, {'a', 0, 0}},
      {"NoTerminator", kRegSz, {'a', 'b'}},
      {"ShortDword", kRegDword, {1}},
      {"EmptyBinary", kRegBinary, {}},
  };
  StoreDocument doc;
  // Every value goes into the one key that AddKey returns for this path.
  for (const StoreValue& v : values) SetValue(doc.AddKey("Software\\KTW\\Plimo"), v);
  const std::string text = FormatStore(doc);

  StoreDocument back;
  StoreParseReport report;
  ASSERT_TRUE(ParseStore(text, back, report)) << report.notAStore << "\n" << text;
  EXPECT_TRUE(report.ignored.empty()) << text;
  // The lowercase lookup finds the key written with capitals.
  const StoreKey* key = back.FindKey("software\\ktw\\plimo");
  ASSERT_NE(key, nullptr);
  for (const StoreValue& v : values) {
    SCOPED_TRACE(v.name);
    const StoreValue* found = FindValue(*key, v.name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->type, v.type);
    EXPECT_EQ(found->data, v.data);
  }
  // A dword is written as eight lowercase hex digits and a plain string stays quoted.
  EXPECT_NE(text.find("\"WallMode\"=dword:00000001\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"UserName\"=\"plain\"\n"), std::string::npos) << text;
}

TEST(StoreFileTest, HandWrittenForms) {
  // Mixes a comment, CRLF endings, spaces around '=' and in hex lists, a free-text line, one name
  // repeated in another case, and a second key holding the same name.
  const char* text =
      "; a comment\r\n"
      "[Software\\KTW\\Plimo]\r\n"
      "  \"A\" = dword:a   \r\n"
      "\"B\"=hex: 01 , 02\n"
      "\"C\"=\"x\"\n"
      "something a person wrote\n"
      "\"a\"=dword:2\n"
      "[Other\\Key]\n"
      "\"A\"=dword:5\n";
  StoreDocument doc;
  StoreParseReport report;
  ASSERT_TRUE(ParseStore(text, doc, report)) << report.notAStore;
  EXPECT_TRUE(report.ignored.empty());
  const StoreKey* key = doc.FindKey("SOFTWARE\\ktw\\PLIMO");
  ASSERT_NE(key, nullptr);
  // "A" is first dword:a and later "a" is dword:2. Names match without case, so the later 2 wins,
  // and "b" likewise finds "B".
  EXPECT_EQ(FindValue(*key, "A")->data, DwordValue("A", 2).data) << "the later of two names wins";
  EXPECT_EQ(FindValue(*key, "b")->data, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(FindValue(*doc.FindKey("Other\\Key"), "A")->data, DwordValue("A", 5).data);

  SetValue(*doc.FindKey("Software\\KTW\\Plimo"), DwordValue("A", 9));
  const std::string out = FormatStore(doc);
  // Lines now end in LF and spacing is normalised. The new 9 sits where the first A stood and the
  // duplicate line is gone. The comment and the free text are kept, and were not reported as
  // ignored.
  EXPECT_EQ(out,
            "; a comment\n"
            "[Software\\KTW\\Plimo]\n"
            "\"A\"=dword:00000009\n"
            "\"B\"=hex:01,02\n"
            "\"C\"=\"x\"\n"
            "something a person wrote\n"
            "[Other\\Key]\n"
            "\"A\"=dword:00000005\n");
}

// A line that does not parse is passed over and kept as written; every other value is read.
TEST(StoreFileTest, BrokenLinesArePassedOverAndKept) {
  struct Case {
    std::string text;  // "B" is always readable, wherever the broken line stands
    size_t line;
  };
  const Case cases[] = {
      {"[K]\n\"A\"=\"open\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"A\"=\"bad \\q escape\"\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"A\"=\"bad \\x4 escape\"\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"A\"=dword:123456789\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"B\"=dword:00000002\n\"A\"=dword:\n", 3},
      {"[K]\n\"A\"=dword:0x1\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"A\"=hex:1,2\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"A\"=hex(zz):01\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"A\"=float:1.0\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"A\"\n\"B\"=dword:00000002\n", 2},
      {"[K]\n\"A\"=\"x\" trailing\n\"B\"=dword:00000002\n", 2},
      {"\"A\"=dword:1\n[K]\n\"B\"=dword:00000002\n", 1},
      {WithZeros("[K]\n\"A\"=\"x\0y\"\n\"B\"=dword:00000002\n"), 2},
      // A broken key line hides its own lines, not those of the next key.
      {"; ok\n[K\n\"A\"=dword:1\n[K]\n\"B\"=dword:00000002\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StoreDocument doc;
    StoreParseReport report;
    ASSERT_TRUE(ParseStore(c.text, doc, report)) << report.notAStore;
    ASSERT_EQ(report.ignored.size(), 1u);
    EXPECT_EQ(report.ignored[0].line, c.line);
    EXPECT_FALSE(report.ignored[0].reason.empty());
    const StoreKey* key = doc.FindKey("K");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(FindValue(*key, "A"), nullptr);
    ASSERT_NE(FindValue(*key, "B"), nullptr);
    EXPECT_EQ(FindValue(*key, "B")->data, DwordValue("B", 2).data);
    // Exact equality holds because the readable lines are already in the form FormatStore writes.
    EXPECT_EQ(FormatStore(doc), c.text) << "the broken line stays as it was written";
  }
}

TEST(StoreFileTest, AWriteBesideABrokenKeyLineIsReadBack) {
  StoreDocument doc;
  StoreParseReport report;
  // [Broken lacks its ']', so "C" belongs to no key.
  ASSERT_TRUE(ParseStore("[Software\\KTW\\Plimo]\n\"A\"=dword:1\n[Broken\n\"C\"=dword:3\n", doc, report));
  SetValue(doc.AddKey("Software\\KTW\\Plimo"), DwordValue("B", 2));
  const std::string text = FormatStore(doc);
  // B is placed after A and before the broken key line, so a later parse puts it under the right
  // key. The line under [Broken keeps its unformatted dword:3.
  EXPECT_EQ(text, "[Software\\KTW\\Plimo]\n\"A\"=dword:00000001\n\"B\"=dword:00000002\n[Broken\n\"C\"=dword:3\n");
  StoreDocument back;
  ASSERT_TRUE(ParseStore(text, back, report));
  EXPECT_NE(FindValue(*back.FindKey("Software\\KTW\\Plimo"), "B"), nullptr);
}

TEST(StoreFileTest, OnlyBinaryDataWithoutAKeyIsNoStore) {
  struct Case {
    std::string text;
    bool store;
  };
  // False only for binary-looking text with no key line. A key line followed by zero bytes is
  // still a store, as are empty text, a lone comment and plain words.
  const Case cases[] = {
      {WithZeros("\xff\xfe[\0K\0]\0"), false},  // another program's wide-character export
      {WithZeros("\x7f" "ELF\x02\x01\x01\0\0"), false},
      {"", true},
      {"; only a comment\n", true},
      {"plain words\n\"A\"=dword:1\n", true},
      {WithZeros("[K]\n\0\0\x01\n"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StoreDocument doc;
    StoreParseReport report;
    EXPECT_EQ(ParseStore(c.text, doc, report), c.store);
    // notAStore is filled exactly when ParseStore returns false.
    EXPECT_EQ(report.notAStore.empty(), c.store);
  }
}

}  // namespace
}  // namespace plimo::settings
