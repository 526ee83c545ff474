// The world ranking in the game: a finished time handed over after the local ranking, the
// submission dialog, and the two commands of the Ranking menu.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "plimo/app/world_rank_hand_over.h"
#include "plimo/app/world_rank_services.h"
#include "plimo/online/score_code.h"

class QWidget;

namespace plimo::engine {
class Random;
class TickSource;
}  // namespace plimo::engine
namespace plimo::platform {
class HttpPoster;
}
namespace plimo::platform::qt {
class MessagePresenter;
}

namespace plimo::app {

struct AppContext;

// What the client asks of the window.
struct WorldRankWindow {
  std::function<void()> selCancel;                // cancels a selection of the running game
  std::function<bool()> dealUpsideDown;           // the finished game's deal had upside-down tiles
  std::function<void(bool)> enableRegister;       // the Register item's state
};

class WorldRankClient final : public WorldRankHandOver {
 public:
  WorldRankClient(QWidget& owner, AppContext& context, platform::qt::MessagePresenter& messages,
                  engine::Random& random, engine::TickSource& ticks, WorldRankWindow window,
                  WorldRankServices services);
  ~WorldRankClient() override;

  void ApWorldRankCheck(uint32_t timeMs, const ranking::RankDateTime& completion) override;
  // timeMs > 0 sends a fresh score finished at completion; 0 sends the waiting score.
  void ApWorldRankDlg(uint32_t timeMs, const std::optional<online::ScoreDateTime>& completion);
  void OnWorldRankRegist();
  void OnWorldRankShow();

 private:
  void OpenUrl(const std::string& url);

  QWidget& owner_;
  AppContext& context_;
  platform::qt::MessagePresenter& messages_;
  engine::Random& random_;
  engine::TickSource& ticks_;
  WorldRankWindow window_;
  WorldRankServices services_;
  std::unique_ptr<platform::HttpPoster> ownPoster_;
};

}  // namespace plimo::app
