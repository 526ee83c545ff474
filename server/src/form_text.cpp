/*
 * Turns a form field as the game posts it into UTF-8. The steps run in a fixed order:
 * percent-decoding, then a few HTML entities, then conversion from the Japanese code page.
 * Utf8Length counts the characters of such a result.
 */
#include "plimo/server/form_text.h"

#include "plimo/platform/code_page.h"

namespace plimo::server {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // A '%' needs two more characters after it. A "%4" at the end, or a non-hex digit, makes the
      // whole value fail instead of passing through.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeEntities(std::string_view text) {
  static constexpr struct {
    std::string_view entity;
    char plain;
  } kEntities[] = {{"&amp;", '&'}, {"&nbsp;", ' '}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool matched = false;
    if (text[i] == '&') {
      for (const auto& e : kEntities) {
        // At each '&' the entities are tried in table order; an unknown one such as "&copy;" is
        // copied byte by byte.
        if (text.substr(i, e.entity.size()) == e.entity) {
          out += e.plain;
          i += e.entity.size();
          matched = true;
          break;
        }
      }
    }
    if (!matched) out += text[i++];
  }
  return out;
}

std::optional<std::string> FormValueToUtf8(std::string_view value) {
  const std::optional<std::string> bytes = PercentDecode(value);
  if (!bytes) return std::nullopt;
  return platform::CodePageToUtf8(UnescapeEntities(*bytes), platform::kCodePageJapanese);
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (const char c : text) {
    // Counts every byte that is not a continuation byte (10xxxxxx), so each code point counts
    // once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace plimo::server
