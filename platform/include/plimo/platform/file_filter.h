// File chooser filters in the resource form ("Text files|*.txt;*.log|All files|*.*||") and the
// default extension, turned into what a chooser on this platform takes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plimo::platform {

struct FileFilter {
  std::string description;
  std::string patterns;  // as stored: "*.bmp;*.dib"
};

// Description and pattern pairs in order; the list ends at the first empty description or at a
// description without patterns, as the "||" at its end marks.
std::vector<FileFilter> SplitFileFilter(std::string_view text);

// One name filter as Qt's choosers read it, "description (pattern pattern)". A description that
// already ends with its patterns in parentheses keeps them there, so they are not shown twice.
std::string NameFilterText(const FileFilter& filter);

// The path with "." + extension appended when its file name has none. A file name's leading dot
// starts a hidden name, not an extension; a trailing dot takes the extension without another dot.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);

}  // namespace plimo::platform
