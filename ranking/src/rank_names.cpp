#include "plimo/ranking/rank_names.h"

namespace plimo::ranking {
namespace {

bool IsWhite(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr uint32_t kDoubleByteCodePage = 932;

}  // namespace

std::string NormalizeName(std::string_view name, uint32_t codePage) {
  const bool doubleByte = codePage == kDoubleByteCodePage;
  const auto isLead = [doubleByte](unsigned char c) { return doubleByte && IsLeadByte932(c); };
  // Full-width blanks first, stepping over double-byte characters whole.
  std::string single;
  single.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (isLead(c) && i + 1 < name.size()) {
      if (c == 0x81 && static_cast<unsigned char>(name[i + 1]) == 0x40) {
        single += ' ';
      } else {
        single += name[i];
        single += name[i + 1];
      }
      ++i;
    } else {
      single += name[i];
    }
  }
  // Trail bytes are never blanks, so runs of blanks can be collapsed byte by byte.
  std::string collapsed;
  collapsed.reserve(single.size());
  for (char c : single) {
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed += c;
  }
  // Trim: the end of the last character that is not white space, walking whole characters.
  size_t begin = 0;
  while (begin < collapsed.size() && IsWhite(static_cast<unsigned char>(collapsed[begin]))) ++begin;
  size_t end = begin;
  for (size_t i = begin; i < collapsed.size();) {
    const auto c = static_cast<unsigned char>(collapsed[i]);
    const size_t width = (isLead(c) && i + 1 < collapsed.size()) ? 2 : 1;
    if (width == 2 || !IsWhite(c)) end = i + width;
    i += width;
  }
  return collapsed.substr(begin, end - begin);
}

std::string_view CutName(std::string_view name, size_t maxBytes, uint32_t codePage) {
  if (name.size() <= maxBytes) return name;
  size_t end = 0;
  while (end < maxBytes) {
    const bool pair = codePage == kDoubleByteCodePage && IsLeadByte932(static_cast<unsigned char>(name[end]));
    const size_t width = pair ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return name.substr(0, end);
}

int MaxRecordsPerPlayer(std::string_view rankFilePath) {
  const size_t dot = rankFilePath.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return 10;
  const char before = rankFilePath[dot - 1];
  if (before >= '1' && before <= '9') return before - '0';
  return 10;
}

}  // namespace plimo::ranking
