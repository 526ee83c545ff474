// Text in the game's files and form posts is kept as bytes of one code page: Shift-JIS (932) when the
// game speaks Japanese, Windows-1252 otherwise. These convert between that and the UTF-8 used on screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plimo::platform {

inline constexpr uint32_t kCodePageJapanese = 932;
inline constexpr uint32_t kCodePageWestern = 1252;
inline constexpr uint16_t kLanguageJapanese = 0x0411;

// 932 for the Japanese language id, 1252 for every other.
uint32_t CodePageForLanguage(uint16_t languageId);

// UTF-8 to code-page bytes. A character the page cannot hold, or a malformed UTF-8 sequence,
// becomes one '?', as the system's own conversion does with its default character.
std::string Utf8ToCodePage(std::string_view utf8, uint32_t codePage);

// The same, but nothing unless every character comes back unchanged from the code page. Page 932
// takes some characters one way only (the yen sign becomes a backslash, the wave dash a full-width
// tilde): such text is refused as well, since it would be stored as other characters.
std::optional<std::string> Utf8ToCodePageExact(std::string_view utf8, uint32_t codePage);

// The characters of utf8 (each as UTF-8, in order of first appearance, each once) that do not come
// back unchanged from the code page; a malformed sequence counts as U+FFFD.
std::vector<std::string> CharactersOutsideCodePage(std::string_view utf8, uint32_t codePage);

// Code-page bytes to UTF-8. A byte (or a cut double-byte pair) that does not decode becomes U+FFFD.
std::string CodePageToUtf8(std::string_view bytes, uint32_t codePage);

// The first byte of a double-byte character: code page 932 has them, single-byte pages none.
constexpr bool IsLeadByte(unsigned char c, uint32_t codePage) {
  return codePage == kCodePageJapanese && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
}

// Full-width blanks (0x81 0x40 of page 932) become blanks, runs of blanks shrink to one, and white
// space at both ends goes. Double-byte characters are kept whole: a trail byte is never taken for
// a blank, and a lead byte at the very end counts as a character of its own.
std::string NormalizeBlanks(std::string_view bytes, uint32_t codePage);

}  // namespace plimo::platform
