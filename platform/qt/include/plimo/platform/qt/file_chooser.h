// File choosers behind an interface, so tests can answer them without a dialog blocking.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace plimo::platform::qt {

enum class FileChooserMode { Save, Open };

struct FileChooserRequest {
  FileChooserMode mode = FileChooserMode::Open;
  QString title;
  QString filter;            // resource form: "description|patterns|...||"
  QString defaultExtension;  // without the dot
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen path, or nothing when the player cancelled.
  virtual std::optional<QString> Choose(QWidget* parent, const FileChooserRequest& request) = 0;
};

// A modal QFileDialog, the platform's own where it has one. Every chooser starts in the current
// folder with an empty name: nothing is remembered from one chooser to the next. The save chooser
// adds the default extension to a name without one and asks before replacing a file; the open
// chooser takes only an existing file.
class QtFileChooser final : public FileChooser {
 public:
  std::optional<QString> Choose(QWidget* parent, const FileChooserRequest& request) override;
};

}  // namespace plimo::platform::qt
