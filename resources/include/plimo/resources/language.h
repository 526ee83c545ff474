// Choosing the language resource library: "<program dir>Plimo<id as %04x>.dll" beside the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plimo/platform/resource_module.h"

namespace plimo::resources {

inline constexpr uint16_t kLangEnglishUS = 0x0409;
inline constexpr uint16_t kLangJapanese = 0x0411;

// Language id of a locale name such as "ja_JP.UTF-8", "en_GB" or "de"; "C", "POSIX", an empty
// name and unknown languages give US English.
uint16_t LanguageIdFromLocale(std::string_view locale);

// The user's locale name: LC_ALL, then LC_MESSAGES, then LANG, the first that is set and not empty.
std::string UserLocaleName();

// LanguageIdFromLocale(UserLocaleName()).
uint16_t UserDefaultLanguageId();

// "%sPlimo%04x.dll" with programDir (which ends in a slash) and langId.
std::string LanguageLibraryPath(const std::string& programDir, uint16_t langId);

// The language library for langId, or nothing when it is missing or unusable (never an error:
// the program's own resources serve then).
std::optional<platform::ResourceModule> LoadLanguageModule(const std::string& programDir, uint16_t langId);

// String 1000 of module read as hexadecimal ("0409" -> 0x0409); 0 when absent or not a number.
uint16_t ResourceLanguageId(const platform::ResourceModule& module);

}  // namespace plimo::resources
