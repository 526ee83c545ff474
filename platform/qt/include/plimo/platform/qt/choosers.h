// The file and colour choosers behind interfaces, so tests can answer them without a window blocking.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace plimo::platform::qt {

struct FileChooserRequest {
  bool save = false;          // a save chooser; otherwise an open chooser
  QString title;
  QString filter;             // as the resources write it: "Text|*.a;*.b|Text|*.c||"
  QString defaultExtension;   // added when the chosen name has none; empty: none
  QString initialPath;        // preset name (and folder when it has one)
  bool fileMustExist = false;
  bool overwritePrompt = false;  // asks before a save chooser names an existing file
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen full path, or nothing when the player cancelled.
  virtual std::optional<QString> Choose(QWidget* parent, const FileChooserRequest& request) = 0;
};

class ColorChooser {
 public:
  virtual ~ColorChooser() = default;
  // Colours are 0x00BBGGRR. The chosen colour, or nothing when the player cancelled.
  virtual std::optional<uint32_t> Choose(QWidget* parent, uint32_t initial) = 0;
};

// Qt's own QFileDialog, first filter selected, nothing remembered between calls or between runs
// (no history, no last folder, in Qt's settings file or anywhere).
class QtFileChooser final : public FileChooser {
 public:
  std::optional<QString> Choose(QWidget* parent, const FileChooserRequest& request) override;
};

// QColorDialog; its custom colours are not kept between runs either.
class QtColorChooser final : public ColorChooser {
 public:
  std::optional<uint32_t> Choose(QWidget* parent, uint32_t initial) override;
};

}  // namespace plimo::platform::qt
