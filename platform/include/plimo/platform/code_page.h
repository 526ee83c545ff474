// Text in the game's files and form posts is kept as bytes of one code page: Shift-JIS (932) when the
// game speaks Japanese, Windows-1252 otherwise. These convert between that and the UTF-8 used on screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plimo::platform {

inline constexpr uint32_t kCodePageJapanese = 932;
inline constexpr uint32_t kCodePageWestern = 1252;
inline constexpr uint16_t kLanguageJapanese = 0x0411;

// 932 for the Japanese language id, 1252 for every other.
uint32_t CodePageForLanguage(uint16_t languageId);

// UTF-8 to code-page bytes. A character the page cannot hold, or a malformed UTF-8 sequence,
// becomes one '?', as the system's own conversion does with its default character.
std::string Utf8ToCodePage(std::string_view utf8, uint32_t codePage);

// The same, but nothing when any character cannot be held exactly.
std::optional<std::string> Utf8ToCodePageExact(std::string_view utf8, uint32_t codePage);

// Code-page bytes to UTF-8. A byte (or a cut double-byte pair) that does not decode becomes U+FFFD.
std::string CodePageToUtf8(std::string_view bytes, uint32_t codePage);

}  // namespace plimo::platform
