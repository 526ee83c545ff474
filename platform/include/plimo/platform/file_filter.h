// File chooser filters in the resource strings' form: "Text|*.a;*.b|Text|*.c||", pairs of a
// description and a ";"-separated list of patterns, ended by an empty description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plimo::platform {

struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
  bool operator==(const FileFilter&) const = default;
};

// The pairs up to the first empty description or the end; a description without patterns is dropped.
std::vector<FileFilter> ParseFileFilter(std::string_view text);

}  // namespace plimo::platform
