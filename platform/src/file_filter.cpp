/*
 * Turns a filter string of alternating description and pattern-list fields separated by '|' into
 * FileFilter records, builds the text shown for a filter, appends a default extension to a bare
 * file name, and matches names against a filter's wildcard patterns. ParseFileFilters splits on
 * '|' and then each pattern field on ';', while MatchesFilter tries each pattern in turn with a
 * case-insensitive '*' and '?' matcher. The functions share no state.
 */
#include "plimo/platform/file_filter.h"

#include <cctype>

namespace plimo::platform {
namespace {

// Empty fields are kept: "a||b" gives "a", "", "b", and a trailing separator yields a final empty
// part, which is how ParseFileFilters sees the "||" end marker.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Greedy matching with one backtrack point: after a mismatch following a '*', the star absorbs one
// more name character and matching resumes. Example: "ab.txt" against "*.TXT" retries at n=1 and
// n=2, where ".TXT" then matches by per-byte tolower.
bool WildcardMatch(std::string_view name, std::string_view pattern) {
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars are skipped first, so "a*" matches "a" and an empty pattern matches only an
  // empty name.
  return p == pattern.size();
}

}  // namespace

std::vector<FileFilter> ParseFileFilters(std::string_view resourceText) {
  std::vector<FileFilter> filters;
  const auto parts = Split(resourceText, '|');
  // Fields are taken in description and pattern pairs; an odd last field without its pattern list
  // is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // "||" ends the list
    FileFilter f;
    f.description = std::string(parts[i]);
    for (const auto pattern : Split(parts[i + 1], ';')) {
      // Empty patterns from ";;" or a trailing ';' are left out.
      if (!pattern.empty()) f.patterns.emplace_back(pattern);
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

std::string NameFilterText(const FileFilter& filter) {
  std::string stored, spaced;
  for (const auto& pattern : filter.patterns) {
    stored += (stored.empty() ? "" : ";") + pattern;
    spaced += (spaced.empty() ? "" : " ") + pattern;
  }
  const std::string shown = "(" + stored + ")";
  if (filter.description.ends_with(shown)) {
    return filter.description.substr(0, filter.description.size() - shown.size()) + "(" + spaced + ")";
  }
  return filter.description + " (" + spaced + ")";
}

// Only a non-empty last path component with no dot gets ".extension": "dir/name" with "txt"
// becomes "dir/name.txt", while "dir/", "a.b" and ".profile" stay unchanged.
std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
  std::string result(path);
  if (extension.empty()) return result;
  const size_t slash = result.find_last_of('/');
  const std::string_view last = std::string_view(result).substr(slash == std::string::npos ? 0 : slash + 1);
  if (last.empty() || last.find('.') != std::string_view::npos) return result;
  result += '.';
  result += extension;
  return result;
}

// A filter with no patterns matches nothing.
bool MatchesFilter(std::string_view fileName, const FileFilter& filter) {
  for (const auto& pattern : filter.patterns) {
    if (WildcardMatch(fileName, pattern)) return true;
  }
  return false;
}

}  // namespace plimo::platform
