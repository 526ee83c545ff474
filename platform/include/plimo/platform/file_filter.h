// File chooser filters as the resources write them: "Text|pattern;pattern|Text|pattern||".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plimo::platform {

struct FileFilter {
  std::string description;            // "Bitmap(*.bmp)"
  std::vector<std::string> patterns;  // {"*.bmp"}
};

// Pairs of description and ";"-separated patterns up to the empty entry; an odd tail is ignored.
std::vector<FileFilter> ParseFileFilters(std::string_view resourceText);

// The entry as Qt's choosers read it, "description (pattern pattern)". A description that already
// ends with its patterns in parentheses, as "Plimo Game File(*.plm)" does, keeps them there alone.
std::string NameFilterText(const FileFilter& filter);

// The name with "." + extension added when its last path part has no extension; unchanged when
// extension is empty.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);

// True when the name matches one of the patterns ("*" and "?" wildcards, case-blind as on the
// platform whose file names these filters were written for).
bool MatchesFilter(std::string_view fileName, const FileFilter& filter);

}  // namespace plimo::platform
