#include "plimo/platform/qt/file_chooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "plimo/platform/file_filter.h"

namespace plimo::platform::qt {
namespace {

QStringList NameFilters(const QString& filter) {
  QStringList filters;
  for (const auto& f : SplitFileFilter(filter.toStdString())) filters << QString::fromStdString(NameFilterText(f));
  return filters;
}

// The dialog's own question, for a name the dialog did not complete itself.
bool ConfirmReplace(QWidget* parent, const QString& title, const QString& path) {
  const QString question = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                               .arg(QFileInfo(path).fileName());
  return QMessageBox::warning(parent, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace

std::optional<QString> QtFileChooser::Choose(QWidget* parent, const FileChooserRequest& request) {
  const bool save = request.mode == FileChooserMode::Save;
  for (;;) {
    // An explicit folder keeps the dialog from reopening where an earlier one was left.
    QFileDialog dialog(parent, request.title, QDir::currentPath());
    dialog.setNameFilters(NameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    if (!save) return chosen.first();
    // Some platform choosers hand the name back as typed; the extension is added here then, and
    // the replace question asked for the completed name.
    const QString path = QString::fromStdString(
        WithDefaultExtension(chosen.first().toStdString(), request.defaultExtension.toStdString()));
    if (path == chosen.first() || !QFileInfo::exists(path) || ConfirmReplace(parent, request.title, path)) {
      return path;
    }
  }
}

}  // namespace plimo::platform::qt
