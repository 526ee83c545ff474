/*
 * RankCommands runs the main window's ranking work: the check after a cleared board, showing the
 * ranking and merging another rank file into it. ApScrRankCheck wraps the window, context and
 * services in a WindowRankSteps and hands it to ranking::ScrRankCheck, which calls back through it
 * for tracing, the local time, errors, the congratulation, the ranking dialog and the online
 * hand-over. OnShowRank and OnMergeRank first cancel the board's selection when selCancel is set,
 * then read the rank file named in the settings. Only a read error stops them.
 */
#include "rank_commands.h"

#include "merge_dialog.h"
#include "plimo/app/app_context.h"
#include "plimo/app/world_rank_hand_over.h"
#include "plimo/platform/qt/choosers.h"
#include "plimo/ranking/rank_entry.h"
#include "plimo/resources/resource_ids.h"
#include "rank_dialog.h"
#include "rank_messages.h"

namespace plimo::app {
namespace {

using platform::qt::MessageIcon;

// Browse without a chooser: nothing is chosen.
class NoFileChooser final : public platform::qt::FileChooser {
 public:
  // Always chooses nothing, so the merge dialog gets a chooser reference even when services_.files
  // is null.
  std::optional<QString> Choose(QWidget*, const platform::qt::FileChooserRequest&) override {
    return std::nullopt;
  }
};

// Built on the stack for one ApScrRankCheck call and holding references only, including to the
// owner's services_, so it must not be kept past that call.
class WindowRankSteps final : public ranking::RankCheckSteps {
 public:
  WindowRankSteps(QWidget* parent, AppContext& context, const RankCommandServices& services)
      : parent_(parent), context_(context), services_(services) {}

  void Trace(std::string_view line) override {
    if (context_.trace) context_.trace->Write(diag::kTraceMethods, line);
  }
  ranking::RankDateTime LocalTime() override {
    // An injected clock wins; without one the system's local time is used.
    return services_.localTime ? services_.localTime() : ranking::LocalDateTimeNow();
  }
  void ShowRankError(int result, int32_t detail) override {
    app::ShowRankError(parent_, context_, *services_.messages, result, detail);
  }
  void ShowCongratulations(uint32_t timeMs) override { services_.congratulate(timeMs); }
  void RunRankDialog(ranking::RankFile& file, int newEntryRow) override {
    app::RunRankDialog(parent_, context_, *services_.messages, file, newEntryRow);
  }
  void WorldRankCheck(uint32_t timeMs, const ranking::RankDateTime& completion) override {
    // With no world-rank hand-over the step is skipped silently.
    if (services_.worldRank) services_.worldRank->ApWorldRankCheck(timeMs, completion);
  }

 private:
  QWidget* parent_;
  AppContext& context_;
  const RankCommandServices& services_;
};

}  // namespace

RankCommands::RankCommands(QWidget* parent, AppContext& context, RankCommandServices services)
    : parent_(parent), context_(context), services_(std::move(services)) {}

void RankCommands::Trace(const char* line) {
  if (context_.trace) context_.trace->Write(diag::kTraceMethods, line);
}

void RankCommands::ApScrRankCheck(uint32_t elapsedMs, bool timeMarked) {
  WindowRankSteps steps(parent_, context_, services_);
  ranking::ScrRankCheck(elapsedMs, timeMarked, context_.settings.RankFileName, steps);
}

void RankCommands::OnShowRank() {
  Trace("CMainWnd::OnShowRank() Start");
  if (services_.selCancel) services_.selCancel();
  ranking::RankFile file;
  const int result = file.Read(context_.settings.RankFileName);
  // A missing rank file counts like a good read, so the ranking still opens; any other result
  // shows the error with the file's Detail value.
  if (result == ranking::kRankOk || result == ranking::kRankMissing) {
    // kNoNewEntry equals the slot count, so no row is treated as new and the dialog only shows.
    RunRankDialog(parent_, context_, *services_.messages, file, kNoNewEntry);
  } else {
    ShowRankError(parent_, context_, *services_.messages, result, file.Detail);
  }
  Trace("CMainWnd::OnShowRank() Exit");
}

void RankCommands::OnMergeRank() {
  Trace("CMainWnd::OnMergeRank() Start");
  if (services_.selCancel) services_.selCancel();
  ranking::RankFile current;
  const int result = current.Read(context_.settings.RankFileName);
  if (result != ranking::kRankOk && result != ranking::kRankMissing) {
    ShowRankError(parent_, context_, *services_.messages, result, current.Detail);
  } else {
    // Lives until RunMergeDialog returns, which is as long as the dialog needs the reference.
    NoFileChooser none;
    platform::qt::FileChooser& files = services_.files ? *services_.files : none;
    if (RunMergeDialog(parent_, context_, *services_.messages, files, current)) {
      // The done message appears only when RunMergeDialog reports true.
      services_.messages->Show(parent_, context_.String(resources::kMsgMergeDone), context_.title,
                               MessageIcon::Information);
    }
  }
  Trace("CMainWnd::OnMergeRank() Exit");
}

}  // namespace plimo::app
