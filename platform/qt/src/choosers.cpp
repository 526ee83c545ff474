#include "plimo/platform/qt/choosers.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "plimo/platform/file_filter.h"

namespace plimo::platform::qt {
namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Qt reads the patterns from the last parentheses of each entry.
QStringList QtFilters(const QString& resourceFilter) {
  QStringList result;
  for (const auto& f : ParseFileFilters(resourceFilter.toStdString())) result << FromUtf8(NameFilterText(f));
  return result;
}

// Qt's choosers keep their folder history, last folder and custom colours in Qt's own per-user
// settings file (QtProject.conf), read when a chooser opens and written when it closes. This program
// keeps nothing between runs, so that file is pointed at a place no file can be made: reading finds
// nothing and writing fails quietly. The program itself keeps its settings elsewhere.
void KeepNoChooserMemory() {
  static const bool done = [] {
    const QString nowhere = QStringLiteral("/dev/null/plimo-keeps-no-chooser-memory");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
    return true;
  }();
  (void)done;
}

}  // namespace

std::optional<QString> QtFileChooser::Choose(QWidget* parent, const FileChooserRequest& request) {
  KeepNoChooserMemory();
  QFileDialog dialog(parent, request.title);
  // The desktop's own chooser would keep a list of recent files of its own.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.save && request.overwritePrompt));
  const QStringList filters = QtFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
  }
  if (!request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
  // Qt would reopen the folder an earlier chooser of this run ended in.
  dialog.setDirectory(QDir::currentPath());
  if (!request.initialPath.isEmpty()) {
    const QFileInfo info(request.initialPath);
    if (info.dir().exists()) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return FromUtf8(WithDefaultExtension(chosen.front().toStdString(), request.defaultExtension.toStdString()));
}

std::optional<uint32_t> QtColorChooser::Choose(QWidget* parent, uint32_t initial) {
  const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
                     static_cast<int>((initial >> 16) & 0xFF));
  KeepNoChooserMemory();
  const QColor chosen = QColorDialog::getColor(start, parent);
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<uint32_t>(chosen.red()) | (static_cast<uint32_t>(chosen.green()) << 8) |
         (static_cast<uint32_t>(chosen.blue()) << 16);
}

}  // namespace plimo::platform::qt
