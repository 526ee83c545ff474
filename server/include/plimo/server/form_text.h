// Undoing the client's text encoding: percent bytes, then the five entity escapes, then the
// code page of the sending game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plimo::server {

// "%41" -> 'A', "+" -> ' '; every other byte as it stands. nullopt for a '%' not followed by
// two hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view text);

// "&amp;" "&nbsp;" "&quot;" "&lt;" "&gt;" back to & space " < >, in one pass from the left, so
// "&amp;lt;" gives "&lt;" as it was typed. Any other '&' stays as it is.
std::string UnescapeEntities(std::string_view text);

// A form value as the game sent it, to UTF-8. The game sends code page 932 bytes (its
// Western code page sends only ASCII, which reads the same); bytes that do not decode become
// U+FFFD. nullopt when the percent encoding is broken.
std::optional<std::string> FormValueToUtf8(std::string_view value);

// Number of characters (code points) in a UTF-8 text.
size_t Utf8Length(std::string_view text);

}  // namespace plimo::server
