// The Japanese language library built from resources/lang: it must stand in for the program's own
// texts, menus and dialogs without changing what the program relies on (ids, conversions, flags,
// key texts, mnemonic letters), and its texts must fit their controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "plimo/platform/resource_module.h"
#include "plimo/resources/language.h"
#include "plimo/resources/program_module.h"

namespace plimo::resources {
namespace {

using platform::DialogControlKind;
using platform::MenuItem;

const platform::ResourceModule& Japanese() {
  static const platform::ResourceModule module = [] {
    platform::ResourceModule m;
    EXPECT_EQ(m.LoadFile(PLIMO_LANGUAGE_JA), 0u) << PLIMO_LANGUAGE_JA;
    return m;
  }();
  return module;
}

const platform::ResourceContents& Contents(const platform::ResourceModule& module) { return module.Contents(); }

// printf conversions in order, "%%" left out: "%d' %02d" -> {"%d", "%02d"}; then the numbered places
// of texts filled by QString::arg ("%1", "%2"), sorted, as a translation may put them in any order.
std::vector<std::string> Conversions(const std::string& text) {
  std::vector<std::string> out;
  std::vector<std::string> places;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t digits = i + 1;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    if (digits > i + 1 && text[i + 1] != '0' &&
        (digits == text.size() || std::strchr("-+ #.lhzdiouxXeEfgGcsp", text[digits]) == nullptr ||
         text[digits] == ' ')) {
      places.push_back(text.substr(i, digits - i));
      i = digits - 1;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && std::strchr("-+ #0123456789.lhz", text[j]) != nullptr) ++j;
    out.push_back(text.substr(i, j + 1 - i));
    i = j;
  }
  std::sort(places.begin(), places.end());
  out.insert(out.end(), places.begin(), places.end());
  return out;
}

// The mnemonic letter (after a single "&"), upper case; 0 when there is none.
char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

std::string KeyText(const std::string& text) {
  const size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Every other piece of a file-dialog filter is a pattern list the dialog filters by.
std::vector<std::string> FilterPatterns(const std::string& filter) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t bar = filter.find('|'); bar != std::string::npos; bar = filter.find('|', start)) {
    pieces.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::string> patterns;
  for (size_t i = 1; i < pieces.size(); i += 2) patterns.push_back(pieces[i]);
  return patterns;
}

TEST(JapaneseLibrary, IsPickedForAJapaneseLocaleAndNamesItsLanguage) {
  ASSERT_TRUE(Japanese().Loaded());
  EXPECT_EQ(LanguageIdFromLocale("ja_JP.UTF-8"), 0x0411);
  std::string folder = PLIMO_LANGUAGE_JA;
  folder.resize(folder.rfind('/') + 1);
  EXPECT_EQ(LanguageLibraryPath(folder, 0x0411), PLIMO_LANGUAGE_JA);
  EXPECT_EQ(ResourceLanguageId(Japanese()), 0x0411);
  EXPECT_EQ(Japanese().LoadString(1001), "Plimo");
}

TEST(JapaneseLibrary, HasEveryStringWithTheSameConversions) {
  const auto& english = Contents(ProgramModule()).strings;
  const auto& japanese = Contents(Japanese()).strings;
  ASSERT_FALSE(english.empty());
  for (const auto& [id, text] : english) {
    const auto it = japanese.find(id);
    ASSERT_NE(it, japanese.end()) << "string " << id << " is missing";
    EXPECT_EQ(Conversions(it->second), Conversions(text)) << "string " << id << ": " << it->second;
    EXPECT_EQ(it->second.find('\t') == 0, text.find('\t') == 0) << "string " << id << " leading tab";
    if (text.find('|') != std::string::npos) {
      EXPECT_EQ(FilterPatterns(it->second), FilterPatterns(text)) << "filter " << id;
    }
  }
  for (const auto& [id, text] : japanese) EXPECT_TRUE(english.count(id)) << "string " << id << " is unknown";
}

TEST(JapaneseLibrary, CarriesNoTilePicturesIconsOrKeys) {
  const auto& c = Contents(Japanese());
  EXPECT_TRUE(c.bitmaps.empty());
  EXPECT_TRUE(c.icons.empty());
  EXPECT_TRUE(c.accelerators.empty());
}

void ExpectSameMenu(const std::vector<MenuItem>& en, const std::vector<MenuItem>& ja, const std::string& where) {
  ASSERT_EQ(ja.size(), en.size()) << where;
  for (size_t i = 0; i < en.size(); ++i) {
    const std::string at = where + " item " + std::to_string(i) + " (" + ja[i].text + ")";
    EXPECT_EQ(ja[i].kind, en[i].kind) << at;
    EXPECT_EQ(ja[i].command, en[i].command) << at;
    EXPECT_EQ(ja[i].grayed, en[i].grayed) << at;
    EXPECT_EQ(ja[i].checked, en[i].checked) << at;
    EXPECT_EQ(KeyText(ja[i].text), KeyText(en[i].text)) << at;
    EXPECT_EQ(Mnemonic(ja[i].text), Mnemonic(en[i].text)) << at;
    ExpectSameMenu(en[i].children, ja[i].children, at);
  }
}

TEST(JapaneseLibrary, MenusKeepCommandsFlagsKeysAndMnemonics) {
  for (const uint16_t id : {uint16_t{105}, uint16_t{106}}) {
    const auto en = ProgramModule().LoadMenu(id);
    const auto ja = Japanese().LoadMenu(id);
    ASSERT_TRUE(en && ja) << "menu " << id;
    ExpectSameMenu(en->items, ja->items, "menu " + std::to_string(id));
  }
}

// In each menu no two items share a mnemonic letter and no key is named twice; the Japanese menus
// keep the same letters and keys (above), so this holds for them too.
void ExpectDistinctMnemonics(const std::vector<platform::MenuItem>& items, std::vector<std::string>& keys,
                             const std::string& where) {
  std::vector<char> letters;
  for (const auto& item : items) {
    if (item.kind == platform::MenuItem::Kind::kSeparator) continue;
    if (const char letter = Mnemonic(item.text); letter != 0) {
      EXPECT_EQ(std::count(letters.begin(), letters.end(), letter), 0) << where << ": " << item.text;
      letters.push_back(letter);
    }
    if (const std::string key = KeyText(item.text); !key.empty()) {
      EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << where << ": " << item.text;
      keys.push_back(key);
    }
    ExpectDistinctMnemonics(item.children, keys, where + " > " + item.text);
  }
}

TEST(ProgramMenus, MnemonicsAndKeysDoNotClash) {
  for (const uint16_t id : {uint16_t{105}, uint16_t{106}}) {
    const auto menu = ProgramModule().LoadMenu(id);
    ASSERT_TRUE(menu) << id;
    std::vector<std::string> keys;
    ExpectDistinctMnemonics(menu->items, keys, "menu " + std::to_string(id));
  }
}

// A rough width in dialog units: a CJK character takes about two average Latin characters.
int TextWidthUnits(const std::string& text) {
  int units = 0;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == '&' && i + 1 < text.size() && text[i + 1] != '&') {
      ++i;  // the mnemonic marker is not drawn
      continue;
    }
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += length >= 3 ? 8 : 4;
    i += length;
  }
  return units;
}

TEST(JapaneseLibrary, DialogsKeepTheirControlsAndTheTextsFit) {
  for (const uint16_t id : {uint16_t{109}, uint16_t{110}, uint16_t{111}, uint16_t{112}, uint16_t{1100}}) {
    const auto en = ProgramModule().LoadDialog(id);
    const auto ja = Japanese().LoadDialog(id);
    ASSERT_TRUE(en && ja) << "dialog " << id;
    EXPECT_EQ(ja->flags, en->flags) << "dialog " << id;
    EXPECT_FALSE(ja->caption.empty());
    ASSERT_EQ(ja->controls.size(), en->controls.size()) << "dialog " << id;
    for (size_t i = 0; i < en->controls.size(); ++i) {
      const auto& e = en->controls[i];
      const auto& j = ja->controls[i];
      const std::string at = "dialog " + std::to_string(id) + " control " + std::to_string(i) + " (" + j.text + ")";
      EXPECT_EQ(j.id, e.id) << at;
      EXPECT_EQ(j.kind, e.kind) << at;
      EXPECT_EQ(j.flags, e.flags) << at;
      EXPECT_EQ(Mnemonic(j.text), Mnemonic(e.text)) << at;
      // Inside the dialog.
      EXPECT_GE(j.rect.x, 0) << at;
      EXPECT_GE(j.rect.y, 0) << at;
      EXPECT_LE(j.rect.x + j.rect.width, ja->rect.width) << at;
      EXPECT_LE(j.rect.y + j.rect.height, ja->rect.height) << at;
      // Buttons and boxes draw a frame or an indicator beside the text.
      int room = j.rect.width;
      if (j.kind == DialogControlKind::kCheckBox || j.kind == DialogControlKind::kRadioButton) room -= 12;
      if (j.kind == DialogControlKind::kPushButton || j.kind == DialogControlKind::kGroupBox) room -= 8;
      if (j.kind != DialogControlKind::kEdit) {
        EXPECT_LE(TextWidthUnits(j.text), room) << at;
      }
    }
  }
}

}  // namespace
}  // namespace plimo::resources
