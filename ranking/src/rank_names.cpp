#include "plimo/ranking/rank_names.h"

namespace plimo::ranking {
namespace {

bool IsWhite(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string NormalizeName(std::string_view name) {
  // Full-width blanks first, stepping over double-byte characters whole.
  std::string single;
  single.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte932(c) && i + 1 < name.size()) {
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
    const size_t width = (IsLeadByte932(c) && i + 1 < collapsed.size()) ? 2 : 1;
    if (width == 2 || !IsWhite(c)) end = i + width;
    i += width;
  }
  return collapsed.substr(begin, end - begin);
}

int MaxRecordsPerPlayer(std::string_view rankFilePath) {
  const size_t dot = rankFilePath.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return 10;
  const char before = rankFilePath[dot - 1];
  if (before >= '1' && before <= '9') return before - '0';
  return 10;
}

}  // namespace plimo::ranking
