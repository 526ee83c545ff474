// A game window on the offscreen platform with a fake clock, recorded sounds and recorded message
// boxes, its settings in a private store file; plus board queries to find the tiles to click.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plimo/app/app_context.h"
#include "plimo/app/main_window.h"
#include "plimo/app/startup.h"
#include "plimo/app/world_rank_hand_over.h"
#include "plimo/diag/trace_log.h"
#include "plimo/engine/path.h"
#include "plimo/platform/qt/choosers.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/ranking/rank_file.h"
#include "plimo/settings/file_reg_backend.h"
#include "test_printers.h"

namespace plimo::app::testing {

using engine::BoardData;
using engine::Cell;
using engine::GameState;
using platform::qt::MessageButtons;
using platform::qt::MessageIcon;
using platform::qt::MessageResult;

struct ShownMessage {
  QString text;
  QString caption;
  MessageIcon icon;
  MessageButtons buttons;
};

class RecordingMessages final : public platform::qt::MessagePresenter {
 public:
  std::vector<ShownMessage> shown;
  std::deque<MessageResult> answers;  // given in turn; Ok once they run out
  // Runs while a box is "open", before it is answered (a test can change files meanwhile).
  std::function<void(const ShownMessage&)> onShow;
  MessageResult Show(QWidget* /*parent*/, const QString& text, const QString& caption, MessageIcon icon,
                     MessageButtons buttons) override {
    shown.push_back({text, caption, icon, buttons});
    if (onShow) onShow(shown.back());
    if (answers.empty()) return MessageResult::Ok;
    const MessageResult answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

struct HandedOver {
  uint32_t timeMs;
  ranking::RankDateTime completion;
};

class RecordingWorldRank final : public WorldRankHandOver {
 public:
  std::vector<HandedOver> calls;
  void ApWorldRankCheck(uint32_t timeMs, const ranking::RankDateTime& completion) override {
    calls.push_back({timeMs, completion});
  }
};

// Answers the n-th file chooser with answers[n] (none left: the player cancels) and keeps every request.
class ScriptedFiles final : public platform::qt::FileChooser {
 public:
  std::vector<std::optional<QString>> answers;
  std::vector<platform::qt::FileChooserRequest> requests;
  std::function<void()> during;  // runs while a chooser is open, as the timer does under a real one
  std::optional<QString> Choose(QWidget* /*parent*/, const platform::qt::FileChooserRequest& request) override {
    requests.push_back(request);
    if (during) during();
    return requests.size() <= answers.size() ? answers[requests.size() - 1] : std::nullopt;
  }
};

class ScriptedColors final : public platform::qt::ColorChooser {
 public:
  std::vector<std::optional<uint32_t>> answers;
  std::vector<uint32_t> initials;
  std::optional<uint32_t> Choose(QWidget* /*parent*/, uint32_t initial) override {
    initials.push_back(initial);
    return initials.size() <= answers.size() ? answers[initials.size() - 1] : std::nullopt;
  }
};

class FakeTicks final : public engine::TickSource {
 public:
  uint32_t now = 1000;
  uint32_t GetTickCount() override { return now; }
};

struct RecordedSounds {
  int messageBeeps = 0;
  std::vector<std::pair<unsigned, unsigned>> beeps;  // hz, ms
  std::vector<unsigned> sleeps;
};

struct CellPair {
  Cell first;
  Cell second;
};

inline bool Occupied(const BoardData& d, Cell c) { return d.Board[engine::CellIndex(c.col, c.row)] >= 0; }
inline int KindAt(const BoardData& d, Cell c) { return engine::KindOf[d.Board[engine::CellIndex(c.col, c.row)]]; }

// Two tiles of one kind still on the board, joinable or not as asked.
inline std::optional<CellPair> FindSameKindPair(const BoardData& d, bool connected) {
  for (int kind = 0; kind < engine::kKinds; ++kind) {
    for (const auto& order : engine::PairOrder) {
      const Cell a = d.PosOf[kind * engine::kCopies + order.first];
      const Cell b = d.PosOf[kind * engine::kCopies + order.second];
      if (!Occupied(d, a) || !Occupied(d, b)) continue;
      const bool joinable = engine::ApPathCheck(d.Board, a.col, a.row, b.col, b.row) != 0;
      if (joinable == connected) return CellPair{a, b};
    }
  }
  return std::nullopt;
}

// The pair the move search offers next, found on a copy so the game's hint cursor stays.
inline std::optional<CellPair> NextLegalPair(const BoardData& d) {
  BoardData copy = d;
  if (engine::ApCheckNomore(copy) == 0) return std::nullopt;
  const auto& order = engine::PairOrder[copy.HintPair];
  return CellPair{copy.PosOf[copy.HintKind * engine::kCopies + order.first],
                  copy.PosOf[copy.HintKind * engine::kCopies + order.second]};
}

// A tile of another kind than the one at c.
inline Cell FindOtherKind(const BoardData& d, Cell c) {
  for (int row = 0; row < engine::kRows; ++row)
    for (int col = 0; col < engine::kCols; ++col)
      if (Occupied(d, {col, row}) && KindAt(d, {col, row}) != KindAt(d, c)) return {col, row};
  ADD_FAILURE() << "no tile of another kind";
  return c;
}

// Enabled state of the popup menu's items by their text, as the hook saw them.
using MenuStates = std::map<QString, bool>;

inline MenuStates StatesOf(const QMenu& menu) {
  MenuStates states;
  for (const QAction* a : menu.actions())
    if (!a->isSeparator()) states[a->text()] = a->isEnabled();
  return states;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir_ = std::filesystem::temp_directory_path() / ("plimo_app_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }

  void TearDown() override {
    window_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Opens the window as the program does; storedValues are store lines under the program's key
  // (none: a first run without a store file).
  void OpenWindow(const std::string& storedValues = "") {
    window_.reset();
    if (!storedValues.empty()) {
      std::ofstream(StorePath(), std::ios::binary)
          << "[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n" << storedValues;
    }
    store_ = std::make_unique<settings::FileRegBackend>(StorePath());
    trace_ = std::make_unique<diag::TraceLog>((dir_ / "trace.log").string());
    context_ = std::make_unique<AppContext>();
    context_->programDir = dir_.string() + "/";
    context_->dataDir = (dir_ / "data").string() + "/";
    context_->frame = MeasureFrameMetrics();
    context_->settings = settings::DefaultSettings(context_->programDir, context_->dataDir, context_->frame);
    PrepareContext(*context_, *store_, *trace_);

    WindowServices services;
    services.messages = &messages_;
    services.files = realFiles_ ? static_cast<platform::qt::FileChooser*>(realFiles_) : &files_;
    services.colors = &colors_;
    services.ticks = &ticks_;
    services.random = &random_;
    services.messageBeep = [this] { ++sounds_.messageBeeps; };
    services.beep = [this](unsigned hz, unsigned ms) { sounds_.beeps.emplace_back(hz, ms); };
    services.sleep = [this](unsigned ms) { sounds_.sleeps.push_back(ms); };
    services.startTimer = false;
    if (recordWorldRank_) services.worldRank = &worldRank_;
    services.localTime = [this] { return localTime_; };
    services.worldRankServices = worldRankServices_;
    services.clearCheckBudget = clearCheckBudget_;
    window_ = std::make_unique<MainWindow>(*context_, services);

    PlaceMainWindow(*window_, *context_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // Accelerators act in the active window only.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  MainWindow& Window() { return *window_; }
  const engine::Game& Game() const { return window_->Game(); }
  const BoardData& Data() const { return window_->Game().Data(); }

  void Click(Cell c, Qt::MouseButton button = Qt::LeftButton) {
    ClickAt(window_->CellCentre(c.col, c.row), button);
  }
  void ClickAt(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    // The board widget is the central widget; its class is private to the window.
    QTest::mouseClick(window_->centralWidget(), button, Qt::NoModifier, p);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window_.get(), key, modifiers);
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) window_->TimerTick();
  }
  bool Enabled(int command) const {
    const QAction* a = window_->Action(command);
    return a != nullptr && a->isEnabled();
  }

  // Joins a legal pair by clicking it and lets the line go.
  void RemoveOnePair() {
    const auto pair = NextLegalPair(Data());
    ASSERT_TRUE(pair);
    Click(pair->first);
    Click(pair->second);
    ASSERT_EQ(Game().State(), GameState::Removing);
    Ticks(engine::kLineTicks);
    ASSERT_EQ(Game().State(), GameState::Ready);
  }

  // Plays the current deal greedily, the move search's pair each time, by hint and a click anywhere
  // or by clicking both tiles; each join stepMs after the previous one. The last line stays 5 s
  // on the fake clock, which the recorded time must not count. True when the board was cleared.
  bool PlayOut(bool useHints, uint32_t stepMs, uint32_t& lastJoinTick) {
    while (Game().State() == GameState::Ready) {
      ticks_.now += stepMs;
      if (useHints) {
        Key(Qt::Key_F8);
        if (Game().State() != GameState::Hinted) return false;
        ClickAt({1, 1});
      } else {
        const auto pair = NextLegalPair(Data());
        if (!pair) return false;
        Click(pair->first);
        Click(pair->second);
      }
      if (Game().State() != GameState::Removing) return false;
      lastJoinTick = ticks_.now;
      if (Data().Remain == 2) ticks_.now += 5000;
      Ticks(engine::kLineTicks);
    }
    return Game().State() == GameState::Idle && Data().Remain == 0;
  }

  std::string StorePath() const { return (dir_ / "Plimo.reg").string(); }
  std::string RankPath() const { return context_->settings.RankFileName; }

  // Fills the current rank file with ten times of 0 ms, which no game can beat (an equal time does
  // not qualify): a clean game then ends in the congratulation, not in the ranking dialog.
  void StoreUnbeatableRanking() {
    std::vector<ranking::RankRecord> best(10);
    for (uint32_t k = 0; k < best.size(); ++k) {
      best[k].timeMs = 0;
      best[k].when = {2001, 1, 1, 1, 0, 0, 0, 0};
      best[k].SetName("fast " + std::to_string(k));
    }
    ranking::RankFile file;
    ASSERT_EQ(file.Update(RankPath(), best), ranking::kRankOk);
  }

  std::filesystem::path dir_;
  RecordingMessages messages_;
  ScriptedFiles files_;
  platform::qt::FileChooser* realFiles_ = nullptr;  // set before OpenWindow to use real choosers
  ScriptedColors colors_;
  FakeTicks ticks_;
  engine::Random random_{20090816};
  RecordedSounds sounds_;
  // Finished games are handed to this recorder instead of the window's own online bookkeeping,
  // which would open the submission dialog for a fast time. Cleared before OpenWindow: the window's own.
  bool recordWorldRank_ = true;
  RecordingWorldRank worldRank_;
  ranking::RankDateTime localTime_{2009, 8, 0, 16, 21, 5, 9, 120};  // a Sunday
  WorldRankServices worldRankServices_;  // set before OpenWindow
  engine::SolveBudget clearCheckBudget_{0, 1000, nullptr};  // set before OpenWindow
  std::unique_ptr<settings::FileRegBackend> store_;
  std::unique_ptr<diag::TraceLog> trace_;
  std::unique_ptr<AppContext> context_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace plimo::app::testing
