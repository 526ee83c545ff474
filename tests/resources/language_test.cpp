/*
 * Checks how a locale name becomes a 16-bit language id and which environment variable supplies
 * that name. Also checks how a language library's path is formed from a folder and an id, and how
 * a loaded module reports its language through string 1000. LocaleEnvironment saves LC_ALL,
 * LC_MESSAGES and LANG in SetUp and restores them in TearDown, so other tests see them unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "plimo/platform/resource_module.h"
#include "plimo/resources/language.h"
#include "test_support.h"

namespace plimo::resources {
namespace {

using plimo::testing::ScratchDir;

TEST(LanguageId, FromLocaleNames) {
  struct Case {
    const char* locale;
    uint16_t id;
  };
  // Codeset and modifier after the region are ignored, and letter case and a hyphen separator make
  // no difference. An unknown region falls back to the language's main id. C, POSIX, empty and
  // unknown names give 0x0409.
  const Case cases[] = {
      {"ja_JP.UTF-8", 0x0411}, {"ja", 0x0411},          {"en_US", 0x0409},         {"en_US.UTF-8", 0x0409},
      {"en_GB", 0x0809},       {"en_GB.ISO-8859-1", 0x0809}, {"en_AU", 0x0c09},    {"en_XX", 0x0409},
      {"de", 0x0407},          {"de_DE.UTF-8@euro", 0x0407}, {"de_AT", 0x0c07},    {"de_CH", 0x0807},
      {"fr", 0x040C},          {"fr_FR", 0x040C},       {"fr_CA", 0x0c0c},         {"es_ES", 0x0c0a},
      {"es_MX", 0x080a},       {"it_IT", 0x0410},       {"pt_BR", 0x0416},         {"pt_PT", 0x0816},
      {"zh_CN.GB2312", 0x0804}, {"zh_TW.Big5", 0x0404}, {"ko_KR.EUC-KR", 0x0412},  {"ru_RU.KOI8-R", 0x0419},
      {"nl_NL", 0x0413},       {"sv_SE", 0x041d},       {"pl_PL", 0x0415},         {"JA_jp", 0x0411},
      {"en-GB", 0x0809},       {"C", 0x0409},           {"POSIX", 0x0409},         {"C.UTF-8", 0x0409},
      {"", 0x0409},            {"xx_YY", 0x0409},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageIdFromLocale(c.locale), c.id) << c.locale;
}

// Sets the three locale variables for one test and puts the old values back.
class LocaleEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // nullopt records an unset variable, so TearDown unsets it instead of setting it to an empty
      // string.
      saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < saved_.size(); ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // A null value unsets the variable.
  static void Set(const char* name, const char* value) {
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, FirstSetVariableWins) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    uint16_t id;
  };
  // An empty variable counts as unset, so the search falls through to the next one. With none set,
  // the id is 0x0409.
  const Case cases[] = {
      {"ja_JP.UTF-8", "de_DE", "fr_FR", 0x0411}, {nullptr, "de_DE", "fr_FR", 0x0407},
      {"", "", "fr_FR", 0x040C},                 {nullptr, nullptr, "en_GB", 0x0809},
      {nullptr, nullptr, nullptr, 0x0409},       {"", nullptr, "", 0x0409},
  };
  for (const Case& c : cases) {
    Set("LC_ALL", c.all);
    Set("LC_MESSAGES", c.messages);
    Set("LANG", c.lang);
    EXPECT_EQ(UserDefaultLanguageId(), c.id) << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-");
  }
}

TEST(LanguageLibrary, NameIsFormattedFromFolderAndId) {
  // The folder is joined exactly as given, so it must carry its own trailing slash. The id is
  // written as four lowercase hex digits.
  EXPECT_EQ(LanguageLibraryPath("/opt/plimo/", 0x0411), "/opt/plimo/Plimo0411.dll");
  EXPECT_EQ(LanguageLibraryPath("/opt/plimo/", 0x0409), "/opt/plimo/Plimo0409.dll");
  EXPECT_EQ(LanguageLibraryPath("/opt/plimo/", 0x0c0a), "/opt/plimo/Plimo0c0a.dll");
  EXPECT_EQ(LanguageLibraryPath("", 0x0007), "Plimo0007.dll");
}

TEST(LanguageLibrary, LoadsOnlyAUsableLibraryForThatLanguage) {
  ScratchDir dir;
  platform::ResourceContents japanese;
  japanese.strings[1000] = "0411";
  japanese.strings[1001] = "Plimo JP";
  dir.Write("Plimo0411.dll", platform::SerializeResourceImage(japanese));
  // Holds bytes that are not a resource image, so loading this file must fail.
  dir.Write("Plimo0407.dll", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'});

  // Only the 0411 file parses. A missing file and a damaged one both give no module.
  const auto loaded = LoadLanguageModule(dir.Dir(), 0x0411);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->LoadString(1001), "Plimo JP");
  EXPECT_EQ(ResourceLanguageId(*loaded), 0x0411);
  EXPECT_EQ(loaded->Path(), dir.Dir() + "Plimo0411.dll");

  EXPECT_FALSE(LoadLanguageModule(dir.Dir(), 0x0409));  // missing
  EXPECT_FALSE(LoadLanguageModule(dir.Dir(), 0x0407));  // damaged
}

TEST(LanguageLibrary, ResourceLanguageReadsString1000AsHex) {
  struct Case {
    const char* text;
    uint16_t id;
  };
  // String 1000 is read as hex, so "411" gives 0x0411. Text that is not hex, or a module with no
  // string 1000, gives 0.
  for (const Case c : {Case{"0409", 0x0409}, Case{"411", 0x0411}, Case{"0c0a", 0x0c0a}, Case{"zz", 0}}) {
    platform::ResourceContents contents;
    contents.strings[1000] = c.text;
    platform::ResourceModule module;
    ASSERT_EQ(module.LoadImage(platform::SerializeResourceImage(contents)), 0u);
    EXPECT_EQ(ResourceLanguageId(module), c.id) << c.text;
  }
  EXPECT_EQ(ResourceLanguageId(platform::ResourceModule()), 0);
}

}  // namespace
}  // namespace plimo::resources
