#include "plimo/platform/file_filter.h"

namespace plimo::platform {
namespace {

std::vector<std::string_view> SplitBars(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

}  // namespace

std::vector<FileFilter> SplitFileFilter(std::string_view text) {
  const std::vector<std::string_view> parts = SplitBars(text);
  std::vector<FileFilter> filters;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() || parts[i + 1].empty()) break;
    filters.push_back({std::string(parts[i]), std::string(parts[i + 1])});
  }
  return filters;
}

std::string NameFilterText(const FileFilter& filter) {
  // Qt separates patterns by blanks.
  std::string patterns = filter.patterns;
  for (char& ch : patterns) {
    if (ch == ';') ch = ' ';
  }
  const std::string stored = "(" + filter.patterns + ")";
  if (filter.description.ends_with(stored)) {
    return filter.description.substr(0, filter.description.size() - stored.size()) + "(" + patterns + ")";
  }
  return filter.description + " (" + patterns + ")";
}

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
  std::string result(path);
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || extension.empty()) return result;
  const size_t dot = name.rfind('.');
  if (dot == name.size() - 1) return result.append(extension);
  if (dot == std::string_view::npos || dot == 0) return result.append(".").append(extension);
  return result;
}

}  // namespace plimo::platform
