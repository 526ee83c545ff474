/*
 * Picks the language resource library. A POSIX locale name from the environment is mapped through
 * a table to the platform's language id, and the id names a library beside the program. A loaded
 * library reports its own language through a string. A missing library is reported as nothing, so
 * callers keep the program's own resources.
 */
#include "plimo/resources/language.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace plimo::resources {
namespace {

struct LocaleLanguage {
  std::string_view language;   // lower case
  std::string_view territory;  // upper case; empty: the language's default
  uint16_t id;
};

// The platform's language ids for the common locales; the first row of a language is its default.
constexpr LocaleLanguage kLanguages[] = {
    {"ar", "", 0x0401}, {"ar", "EG", 0x0c01}, {"bg", "", 0x0402}, {"ca", "", 0x0403},
    {"zh", "", 0x0804}, {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0c04}, {"zh", "SG", 0x1004},
    {"cs", "", 0x0405}, {"da", "", 0x0406},
    {"de", "", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0c07}, {"de", "LU", 0x1007}, {"de", "LI", 0x1407},
    {"el", "", 0x0408},
    {"en", "", 0x0409}, {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0c09}, {"en", "CA", 0x1009},
    {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1c09}, {"en", "IN", 0x4009}, {"en", "SG", 0x4809},
    {"es", "", 0x0c0a}, {"es", "ES", 0x0c0a}, {"es", "MX", 0x080a}, {"es", "AR", 0x2c0a}, {"es", "US", 0x540a},
    {"fi", "", 0x040b},
    {"fr", "", 0x040c}, {"fr", "BE", 0x080c}, {"fr", "CA", 0x0c0c}, {"fr", "CH", 0x100c}, {"fr", "LU", 0x140c},
    {"he", "", 0x040d}, {"hu", "", 0x040e}, {"is", "", 0x040f},
    {"it", "", 0x0410}, {"it", "CH", 0x0810},
    {"ja", "", 0x0411}, {"ko", "", 0x0412},
    {"nl", "", 0x0413}, {"nl", "BE", 0x0813},
    {"nb", "", 0x0414}, {"no", "", 0x0414}, {"nn", "", 0x0814},
    {"pl", "", 0x0415},
    {"pt", "", 0x0816}, {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816},
    {"ro", "", 0x0418}, {"ru", "", 0x0419}, {"hr", "", 0x041a}, {"sk", "", 0x041b}, {"sq", "", 0x041c},
    {"sv", "", 0x041d}, {"sv", "FI", 0x081d}, {"th", "", 0x041e}, {"tr", "", 0x041f}, {"id", "", 0x0421},
    {"uk", "", 0x0422}, {"be", "", 0x0423}, {"sl", "", 0x0424}, {"et", "", 0x0425}, {"lv", "", 0x0426},
    {"lt", "", 0x0427}, {"fa", "", 0x0429}, {"vi", "", 0x042a}, {"eu", "", 0x042d}, {"hi", "", 0x0439},
    {"ms", "", 0x043e}, {"sr", "", 0x241a}, {"gl", "", 0x0456},
};

}  // namespace

uint16_t LanguageIdFromLocale(std::string_view locale) {
  // The codeset and modifier are dropped, then language and territory are split at '_' or '-'. For
  // example, "ja_JP.UTF-8" becomes "ja" and "JP".
  locale = locale.substr(0, locale.find_first_of(".@"));
  const size_t split = locale.find_first_of("_-");
  std::string language(locale.substr(0, split));
  std::string territory(split == std::string_view::npos ? std::string_view() : locale.substr(split + 1));
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  uint16_t fallback = kLangEnglishUS;
  for (const LocaleLanguage& entry : kLanguages) {
    if (entry.language != language) continue;
    // An exact territory wins. Otherwise the first default row of the language is remembered.
    // "ja_JP" has no JP row and gets 0x0411, "en_GB" gets 0x0809, and "C" matches no row and keeps
    // 0x0409.
    if (entry.territory == territory) return entry.id;
    if (entry.territory.empty() && fallback == kLangEnglishUS) fallback = entry.id;
  }
  return fallback;  // C, POSIX, unknown: US English
}

std::string UserLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so an empty LC_ALL falls through to the
    // next name.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

uint16_t UserDefaultLanguageId() { return LanguageIdFromLocale(UserLocaleName()); }

std::string LanguageLibraryPath(const std::string& programDir, uint16_t langId) {
  char name[16];
  // Four lower-case hex digits: 0x0c0a gives "Plimo0c0a.dll". Its 13 characters and the terminator
  // fit in 16.
  std::snprintf(name, sizeof name, "Plimo%04x.dll", static_cast<unsigned>(langId));
  return programDir + name;
}

std::optional<platform::ResourceModule> LoadLanguageModule(const std::string& programDir, uint16_t langId) {
  platform::ResourceModule module;
  // Any nonzero load result counts as missing.
  if (module.LoadFile(LanguageLibraryPath(programDir, langId)) != 0) return std::nullopt;
  return module;
}

uint16_t ResourceLanguageId(const platform::ResourceModule& module) {
  const auto text = module.LoadString(1000);
  if (!text) return 0;
  unsigned value = 0;
  // %x also accepts a leading "0x". A value beyond 16 bits keeps only its low 16.
  if (std::sscanf(text->c_str(), "%x", &value) != 1) return 0;
  return static_cast<uint16_t>(value);
}

}  // namespace plimo::resources
