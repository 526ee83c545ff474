#include "plimo/platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace plimo::platform {
namespace {

const char* IconvName(uint32_t codePage) { return codePage == kCodePageJapanese ? "CP932" : "CP1252"; }

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray byte so it is skipped alone.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// One complete sequence: a lead byte followed by as many continuation bytes as it announces.
bool IsWholeUtf8Character(std::string_view c) {
  const auto lead = static_cast<unsigned char>(c.front());
  if (lead >= 0x80 && Utf8SequenceLength(lead) == 1) return false;
  if (c.size() != Utf8SequenceLength(lead)) return false;
  return std::all_of(c.begin() + 1, c.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; });
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of input. onBad(in, left, out) is called at a byte that does not convert and returns
  // how many input bytes to skip, or 0 to give up.
  template <typename OnBad>
  bool Run(std::string_view input, std::string& out, OnBad onBad) {
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
      char* o = buffer;
      size_t oLeft = sizeof buffer;
      const size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
      out.append(buffer, static_cast<size_t>(o - buffer));
      if (r != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a sequence cut at the end): let the caller decide.
      const size_t skip = onBad(static_cast<unsigned char>(*in), inLeft, out);
      if (skip == 0) return false;
      in += skip;
      inLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state (none for these pages, but harmless).
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &o, &oLeft);
    out.append(buffer, static_cast<size_t>(o - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

uint32_t CodePageForLanguage(uint16_t languageId) {
  return languageId == kLanguageJapanese ? kCodePageJapanese : kCodePageWestern;
}

std::string Utf8ToCodePage(std::string_view utf8, uint32_t codePage) {
  std::string out;
  Converter c(IconvName(codePage), "UTF-8");
  if (!c.Valid()) {
    // No converter on this system: keep ASCII, replace the rest.
    for (size_t i = 0; i < utf8.size();) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      out += b < 0x80 ? static_cast<char>(b) : '?';
      i += b < 0x80 ? 1 : std::min(Utf8SequenceLength(b), utf8.size() - i);
    }
    return out;
  }
  c.Run(utf8, out, [](unsigned char lead, size_t left, std::string& o) {
    o += '?';
    return std::min(Utf8SequenceLength(lead), left);
  });
  return out;
}

namespace {

std::optional<std::string> ConvertStrictly(std::string_view utf8, uint32_t codePage) {
  std::string out;
  Converter c(IconvName(codePage), "UTF-8");
  if (!c.Valid()) {
    for (const char ch : utf8) {
      if (static_cast<unsigned char>(ch) >= 0x80) return std::nullopt;
    }
    return std::string(utf8);
  }
  if (!c.Run(utf8, out, [](unsigned char, size_t, std::string&) { return size_t{0}; })) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> Utf8ToCodePageExact(std::string_view utf8, uint32_t codePage) {
  auto bytes = ConvertStrictly(utf8, codePage);
  if (!bytes || CodePageToUtf8(*bytes, codePage) != utf8) return std::nullopt;
  return bytes;
}

std::vector<std::string> CharactersOutsideCodePage(std::string_view utf8, uint32_t codePage) {
  std::vector<std::string> outside;
  for (size_t i = 0; i < utf8.size();) {
    const size_t width = std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
    const std::string_view character = utf8.substr(i, width);
    i += width;
    if (Utf8ToCodePageExact(character, codePage)) continue;
    // A malformed sequence is shown as the replacement character, as the screen would show it.
    const bool wellFormed = IsWholeUtf8Character(character);
    std::string shown = wellFormed ? std::string(character) : std::string("\xEF\xBF\xBD");
    if (std::find(outside.begin(), outside.end(), shown) == outside.end()) outside.push_back(std::move(shown));
  }
  return outside;
}

std::string CodePageToUtf8(std::string_view bytes, uint32_t codePage) {
  std::string out;
  Converter c("UTF-8", IconvName(codePage));
  if (!c.Valid()) {
    for (const char ch : bytes) out += static_cast<unsigned char>(ch) < 0x80 ? ch : '?';
    return out;
  }
  c.Run(bytes, out, [](unsigned char, size_t, std::string& o) {
    o += "\xEF\xBF\xBD";
    return size_t{1};
  });
  return out;
}

std::string NormalizeBlanks(std::string_view bytes, uint32_t codePage) {
  const auto isWhite = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  // Full-width blanks first, stepping over double-byte characters whole.
  std::string single;
  single.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (IsLeadByte(c, codePage) && i + 1 < bytes.size()) {
      if (c == 0x81 && static_cast<unsigned char>(bytes[i + 1]) == 0x40) {
        single += ' ';
      } else {
        single.append(bytes.substr(i, 2));
      }
      ++i;
    } else {
      single += bytes[i];
    }
  }
  // A trail byte is never a blank, so runs of blanks can be collapsed byte by byte.
  std::string collapsed;
  collapsed.reserve(single.size());
  for (char c : single) {
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed += c;
  }
  // Trim: up to the end of the last character that is not white space, walking whole characters.
  size_t begin = 0;
  while (begin < collapsed.size() && isWhite(static_cast<unsigned char>(collapsed[begin]))) ++begin;
  size_t end = begin;
  for (size_t i = begin; i < collapsed.size();) {
    const auto c = static_cast<unsigned char>(collapsed[i]);
    const size_t width = (IsLeadByte(c, codePage) && i + 1 < collapsed.size()) ? 2 : 1;
    if (width == 2 || !isWhite(c)) end = i + width;
    i += width;
  }
  return collapsed.substr(begin, end - begin);
}

}  // namespace plimo::platform
