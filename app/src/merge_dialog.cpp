/*
 * Shows the merge dialog from its resource template, with the current rank file name and an edit
 * for the file to merge. Browse fills that edit from an open chooser. OK hands both paths and the
 * caller's already-read RankFile to ranking::MergeOk, passing callbacks that report errors and ask
 * whether to retry. MergeOk's outcome decides whether the dialog closes as accepted, closes as
 * rejected or stays open.
 */
#include "merge_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "plimo/app/app_context.h"
#include "plimo/platform/qt/choosers.h"
#include "plimo/ranking/rank_store.h"
#include "plimo/resources/resource_ids.h"
#include "rank_messages.h"
#include "template_dialog.h"

namespace plimo::app {
namespace {

namespace ids = resources;

constexpr int kCurrentFileEdit = 1033;
constexpr int kMergeFileEdit = 1024;
constexpr int kBrowseButton = 1014;

std::string PathOf(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

bool RunMergeDialog(QWidget* parent, const AppContext& context, platform::qt::MessagePresenter& messages,
                    platform::qt::FileChooser& files, ranking::RankFile& current) {
  const auto dialog = context.Dialog(ids::kDialogMerge);
  if (!dialog) return false;
  TemplateDialog box(parent, *dialog);
  auto* currentEdit = qobject_cast<QLineEdit*>(box.Control(kCurrentFileEdit));
  auto* mergeEdit = qobject_cast<QLineEdit*>(box.Control(kMergeFileEdit));
  // Without the merge edit there is no path to merge, so the dialog is not shown. A missing
  // current-file edit or Browse button is only skipped.
  if (!mergeEdit) return false;
  if (currentEdit) {
    currentEdit->setText(QString::fromUtf8(context.settings.RankFileName.c_str()));
    currentEdit->setCursorPosition(0);  // a long path shows from its start
  }

  if (auto* browse = qobject_cast<QPushButton*>(box.Control(kBrowseButton))) {
    // These lambdas capture by reference. That holds because they can only run inside box.exec()
    // below, while every captured local is still alive.
    QObject::connect(browse, &QPushButton::clicked, &box, [&] {
      // An open chooser for an existing file, no default extension, the first filter selected.
      platform::qt::FileChooserRequest request;
      request.title = context.String(ids::kStrRankChooserTitle);
      request.filter = context.String(ids::kStrMergeFilter);
      request.initialPath = mergeEdit->text();
      request.fileMustExist = true;
      if (const auto chosen = files.Choose(&box, request)) mergeEdit->setText(*chosen);
    });
  }

  box.SetOkHandler([&] {
    const auto outcome = ranking::MergeOk(
        current, context.settings.RankFileName, PathOf(mergeEdit->text()),
        [&](int result, int32_t detail) { ShowRankError(&box, context, messages, result, detail); },
        [&](int result, int32_t detail) { return AskRankRetry(&box, context, messages, result, detail); });
    switch (outcome) {
      case ranking::MergeOkResult::KeepOpen: break;  // the path can be corrected or the dialog cancelled
      case ranking::MergeOkResult::Merged: box.done(QDialog::Accepted); break;
      case ranking::MergeOkResult::Cancelled: box.done(QDialog::Rejected); break;
    }
  });
  return box.exec() == QDialog::Accepted;
}

}  // namespace plimo::app
