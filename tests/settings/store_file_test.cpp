#include "plimo/settings/store_file.h"

#include <gtest/gtest.h>

namespace plimo::settings {
namespace {

TEST(StoreFileTest, ValuesSurviveFormatAndParse) {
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
  for (const StoreValue& v : values) SetValue(doc.AddKey("Software\\KTW\\Plimo"), v);
  const std::string text = FormatStore(doc);

  StoreDocument back;
  StoreParseError error;
  ASSERT_TRUE(ParseStore(text, back, error)) << error.line << ": " << error.reason << "\n" << text;
  const StoreKey* key = back.FindKey("software\\ktw\\plimo");
  ASSERT_NE(key, nullptr);
  for (const StoreValue& v : values) {
    SCOPED_TRACE(v.name);
    const StoreValue* found = FindValue(*key, v.name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->type, v.type);
    EXPECT_EQ(found->data, v.data);
  }
  EXPECT_NE(text.find("\"WallMode\"=dword:00000001\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"UserName\"=\"plain\"\n"), std::string::npos) << text;
}

TEST(StoreFileTest, HandWrittenForms) {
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
  StoreParseError error;
  ASSERT_TRUE(ParseStore(text, doc, error)) << error.line << ": " << error.reason;
  const StoreKey* key = doc.FindKey("SOFTWARE\\ktw\\PLIMO");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(FindValue(*key, "A")->data, DwordValue("A", 2).data) << "the later of two names wins";
  EXPECT_EQ(FindValue(*key, "b")->data, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(FindValue(*doc.FindKey("Other\\Key"), "A")->data, DwordValue("A", 5).data);

  SetValue(*doc.FindKey("Software\\KTW\\Plimo"), DwordValue("A", 9));
  const std::string out = FormatStore(doc);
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

TEST(StoreFileTest, BrokenFilesAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    size_t line;
  };
  const Case cases[] = {
      {"[K]\n\"A\"=\"open\n", 2},
      {"[K]\n\"A\"=\"bad \\q escape\"\n", 2},
      {"[K]\n\"A\"=\"bad \\x4 escape\"\n", 2},
      {"[K]\n\"A\"=dword:123456789\n", 2},
      {"[K]\n\"A\"=dword:\n", 2},
      {"[K]\n\"A\"=dword:xyz\n", 2},
      {"[K]\n\"A\"=hex:1,2\n", 2},
      {"[K]\n\"A\"=hex(zz):01\n", 2},
      {"[K]\n\"A\"=float:1.0\n", 2},
      {"[K]\n\"A\"\n", 2},
      {"[K]\n\"A\"=\"x\" trailing\n", 2},
      {"\"A\"=dword:1\n[K]\n", 1},
      {"; ok\n[K\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StoreDocument doc;
    StoreParseError error;
    EXPECT_FALSE(ParseStore(c.text, doc, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_FALSE(error.reason.empty());
  }
  StoreDocument doc;
  StoreParseError error;
  EXPECT_FALSE(ParseStore(std::string_view("[K]\n\0", 5), doc, error));
}

}  // namespace
}  // namespace plimo::settings
