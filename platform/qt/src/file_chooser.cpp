/*
 * Shows Qt's file dialog so the user can pick one existing file. Each FileFilter becomes Qt's
 * "Description (patterns)" text, and the requested filter is preselected. Returns the first
 * selected path, or nothing when the dialog is cancelled.
 */
#include "plimo/platform/qt/file_chooser.h"

#include <QFileDialog>
#include <QStringList>

namespace plimo::platform::qt {

// For example, description "Text" with patterns "*.a" and "*.b" gives "Text (*.a *.b)".
QString QtNameFilter(const FileFilter& filter) {
  QStringList patterns;
  for (const std::string& p : filter.patterns) patterns << QString::fromStdString(p);
  return QString::fromStdString(filter.description) + " (" + patterns.join(' ') + ")";
}

std::optional<QString> QtFileChooser::ChooseFileToOpen(QWidget* parent, const OpenFileRequest& request) {
  QFileDialog dialog(parent, request.title, request.initialPath);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList filters;
  for (const FileFilter& f : request.filters) filters << QtNameFilter(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // A selectedFilter that is negative or past the end falls back to the first filter.
    const int selected = request.selectedFilter >= 0 && request.selectedFilter < filters.size() ? request.selectedFilter : 0;
    dialog.selectNameFilter(filters[selected]);
  }
  if (!request.initialPath.isEmpty()) dialog.selectFile(request.initialPath);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front();
}

}  // namespace plimo::platform::qt
