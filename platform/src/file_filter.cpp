#include "plimo/platform/file_filter.h"

namespace plimo::platform {
namespace {

// The next "|"-separated field; pos moves past its bar.
std::string_view NextField(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return {};
  const size_t bar = text.find('|', pos);
  const size_t end = bar == std::string_view::npos ? text.size() : bar;
  const std::string_view field = text.substr(pos, end - pos);
  pos = end + 1;
  return field;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view text) {
  std::vector<FileFilter> filters;
  size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view description = NextField(text, pos);
    if (description.empty()) break;
    const std::string_view patterns = NextField(text, pos);
    FileFilter filter{std::string(description), {}};
    size_t start = 0;
    while (start <= patterns.size()) {
      const size_t semi = patterns.find(';', start);
      const size_t end = semi == std::string_view::npos ? patterns.size() : semi;
      if (end > start) filter.patterns.emplace_back(patterns.substr(start, end - start));
      start = end + 1;
    }
    if (!filter.patterns.empty()) filters.push_back(std::move(filter));
  }
  return filters;
}

}  // namespace plimo::platform
