/*
 * Escapes untrusted text into one log token: printable ASCII except backslash, and well-formed
 * UTF-8 outside control and separator code points, pass through unchanged. Every other byte
 * becomes \xHH, and empty text becomes "-".
 */
#include "plimo/server/log_text.h"

#include <algorithm>
#include <cstdint>

namespace plimo::server {
namespace {

// Length of the valid UTF-8 sequence at the start of `text` (shortest form, no surrogates, no
// C1 controls), or 0.
size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  uint32_t cp = 0;
  // The lead byte fixes the sequence length and supplies its payload bits. Bytes 0x80 to 0xC1
  // (continuation bytes and overlong two-byte leads) and bytes from 0xF5 up are rejected here.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  // For example, C2 85 decodes to 0x85 and is rejected, so LogField writes \xc2\x85, while C3 A9
  // decodes to 0xE9 and is kept.
  if (cp <= 0x9F) return 0;  // C1 controls
  if (cp == 0x2028 || cp == 0x2029) return 0;  // line and paragraph separators
  return length;
}

}  // namespace

std::string LogField(std::string_view text, size_t maxBytes) {
  if (text.empty()) return "-";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 8);
  size_t i = 0;
  while (i < text.size()) {
    // The check runs before each append, so the output can exceed maxBytes by one escape or one
    // UTF-8 sequence, plus the three dots.
    if (out.size() >= maxBytes) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c > 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (const size_t n = Utf8SequenceLength(text.substr(i)); n > 0) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
    ++i;
  }
  return out;
}

}  // namespace plimo::server
