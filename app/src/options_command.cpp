// Tools > Options: the window's side of the dialog.
#include <QStatusBar>

#include "board_widget.h"
#include "client_view.h"
#include "options_dialog.h"
#include "plimo/app/app_context.h"
#include "plimo/app/main_window.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/ranking/rank_file.h"
#include "plimo/resources/resource_ids.h"
#include "wallpaper_check.h"

namespace plimo::app {

// Runs the options dialog against context_.settings, then saves and applies what changed. The
// selection is cancelled first in every case. Cancelling the dialog returns before anything is
// saved or redrawn.
void MainWindow::OnOptions() {
  game_.ApSelCancel();
  const auto dialog = context_.Dialog(resources::kDialogOptions);
  if (!dialog) return;
  OptionsDialogServices services;
  services.messages = services_.messages;
  services.files = services_.files;
  services.colors = services_.colors;
  services.text = [this](int id) { return context_.String(id); };
  services.caption = context_.title;
  services.wallpaperOk = WallpaperFileAcceptable;
  // Reads the named file into a throwaway RankFile only to validate it. It hands back the read
  // result and the file's Detail value for the error message.
  services.readRankFile = [](const std::string& path, int32_t& detail) {
    ranking::RankFile file;
    const int rc = file.Read(path);
    detail = file.Detail;
    return rc;
  };
  OptionsDialog options(this, *dialog, context_.settings, std::move(services));
  if (!options.Run(context_.settings)) return;
  const uint32_t changes = options.OptionChanges();

  // Settings are written out only when both the store and the trace are present. Otherwise the
  // changes remain in context_.settings only.
  if (context_.store != nullptr && context_.trace != nullptr) {
    settings::ApRegOptWrite(context_.settings, *context_.store, *context_.trace);
  }
  auto& renderer = view_->Renderer();
  // Drawing reads these at its next rebuild or resize, also when no game starts now.
  renderer.SetPaiType(static_cast<int32_t>(context_.settings.PaiType));
  renderer.SetWallStretch(static_cast<int32_t>(context_.settings.WallStretch));
  const engine::GameState state = game_.State();
  // A game counts as in progress in any of these four states. OptionsRestartGame decides from this
  // flag and the change bits whether a new game must start.
  const bool inProgress = state == engine::GameState::Ready || state == engine::GameState::Selected ||
                          state == engine::GameState::Removing || state == engine::GameState::Hinted;
  const bool restart = settings::OptionsRestartGame(changes, inProgress);
  if (restart) {
    services_.messages->Show(this, context_.String(resources::kMsgOptionsNewGame), context_.title,
                             platform::qt::MessageIcon::Information);
  }
  if (changes & settings::kChangedColorBack) {
    renderer.SetColorBack(context_.settings.ColorBack);
    board_->update();
  }
  if (changes & settings::kChangedColorLine) renderer.SetColorLine(context_.settings.ColorLine);
  // The restart runs last, after the message and the colour updates, so the new game starts with
  // the renderer already updated.
  if (restart) RunCommand(resources::kCmdStart);
}

}  // namespace plimo::app
