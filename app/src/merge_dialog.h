// The merge dialog: the current rank file, the file to merge and Browse; OK merges.
#pragma once

#include "plimo/ranking/rank_file.h"

class QWidget;

namespace plimo::platform::qt {
class FileChooser;
class MessagePresenter;
}  // namespace plimo::platform::qt

namespace plimo::app {

struct AppContext;

// Runs the dialog modally; true when the records were merged into the current rank file.
// current is the dialog's rank file object, already read by the caller.
bool RunMergeDialog(QWidget* parent, const AppContext& context, platform::qt::MessagePresenter& messages,
                    platform::qt::FileChooser& files, ranking::RankFile& current);

}  // namespace plimo::app
