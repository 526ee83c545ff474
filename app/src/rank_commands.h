// The local ranking in the main window: the step after a cleared board, Ranking > Show and
// Ranking > Merge.
#pragma once

#include <cstdint>
#include <functional>

#include "plimo/ranking/rank_record.h"

class QWidget;

namespace plimo::platform::qt {
class FileChooser;
class MessagePresenter;
}  // namespace plimo::platform::qt

namespace plimo::app {

struct AppContext;
struct WorldRankHandOver;

struct RankCommandServices {
  platform::qt::MessagePresenter* messages = nullptr;
  platform::qt::FileChooser* files = nullptr;      // null: Browse does nothing
  WorldRankHandOver* worldRank = nullptr;         // null: nothing is handed on
  std::function<ranking::RankDateTime()> localTime;  // null: the system's local time
  std::function<void()> selCancel;                // cancels the board's selection before a dialog
  std::function<void(uint32_t ms)> congratulate;  // the congratulation message
};

class RankCommands {
 public:
  RankCommands(QWidget* parent, AppContext& context, RankCommandServices services);

  // A cleared board: the ranking dialog for a clean time that beats the tenth, else the
  // congratulation; then the hand-over to the online ranking for every clean time.
  void ApScrRankCheck(uint32_t elapsedMs, bool timeMarked);
  // Command 40009.
  void OnShowRank();
  // Command 40010; message 2009 after a merge.
  void OnMergeRank();

 private:
  void Trace(const char* line);

  QWidget* parent_;
  AppContext& context_;
  RankCommandServices services_;
};

}  // namespace plimo::app
