// The open-file chooser behind an interface, so tests can answer it without a window blocking.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "plimo/platform/file_filter.h"

class QWidget;

namespace plimo::platform::qt {

struct OpenFileRequest {
  QString title;
  QString initialPath;             // the text the chooser starts from; may be empty
  std::vector<FileFilter> filters;
  int selectedFilter = 0;          // index into filters
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The full path of an existing file the user chose, or nothing when the chooser was cancelled.
  virtual std::optional<QString> ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) = 0;
};

// Qt's file dialog: only existing files in existing folders can be chosen.
class QtFileChooser final : public FileChooser {
 public:
  std::optional<QString> ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) override;
};

// "Description (*.a *.b)", the form Qt's file dialog reads its patterns from.
QString QtNameFilter(const FileFilter& filter);

}  // namespace plimo::platform::qt
