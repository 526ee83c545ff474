// The main window's wallpaper: loaded at every game start, uncovered at the last pair in the
// "At Completion" mode, recomposed after a background colour change, and the About Bitmap box.
#include "board_widget.h"
#include "client_view.h"
#include "plimo/app/app_context.h"
#include "plimo/app/main_window.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/render/wallpaper_loader.h"
#include "plimo/resources/resource_ids.h"

namespace plimo::app {

void MainWindow::BeginGameInit() {
  view_->SetBoardVisible(false);
  const auto& s = context_.settings;
  // The forced rebuild that follows composes WallBuffer from what this loads.
  wallLoader_->ApWallLoad(static_cast<int32_t>(s.WallMode), s.WallFileName, view_->Renderer().Wall());
}

void MainWindow::LastPairClearing() {
  if (context_.settings.WallMode != render::kWallModeAtCompletion) return;
  auto& r = view_->Renderer();
  wallLoader_->ApWallLoad(render::kWallModeAlways, context_.settings.WallFileName, r.Wall());
  r.ApWallSet();
  board_->update(ToQRect(r.ShowWallOverBoard()));
}

void MainWindow::RecomposeAfterColorChange() {
  view_->Renderer().RecomposeBackground();
  // The margin takes the new colour too.
  board_->update();
}

QString MainWindow::AboutBitmapText() const {
  const std::string noInfo = context_.String(resources::kMsgNoBitmapInfo).toStdString();
  const std::string text = render::AboutBitmapText(wallLoader_->WallLibText(), wallLoader_->WallPicText(), noInfo);
  return QString::fromStdString(text);
}

void MainWindow::OnAboutBitmap() {
  game_.ApSelCancel();
  services_.messages->Show(this, AboutBitmapText(), context_.String(resources::kStrAboutBitmapCaption),
                           platform::qt::MessageIcon::Information);
}

}  // namespace plimo::app
