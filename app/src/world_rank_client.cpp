/*
 * Decides after a finished game whether its time goes to the world ranking, and runs the
 * submission dialog with either a fresh score code or the one waiting in settings, then shows the
 * server's reply. ApWorldRankCheck filters the time and calls ApWorldRankDlg, and
 * OnWorldRankRegist resends the waiting score. Both paths end by refreshing the Register item from
 * RankPending. The window callbacks are optional, and a missing poster is replaced by one the
 * client owns.
 */
#include "world_rank_client.h"

#include <QDesktopServices>
#include <QUrl>

#include "plimo/app/app_context.h"
#include "plimo/engine/game.h"
#include "plimo/engine/random.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/online/world_rank_book.h"
#include "plimo/platform/code_page.h"
#include "plimo/platform/http/curl_poster.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/resources/resource_ids.h"
#include "world_rank_dialog.h"

namespace plimo::app {
namespace {

namespace ids = resources;

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

online::ScoreDateTime ScoreDateTimeOf(const ranking::RankDateTime& t) {
  return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

}  // namespace

WorldRankClient::WorldRankClient(QWidget& owner, AppContext& context, platform::qt::MessagePresenter& messages,
                                 engine::Random& random, engine::TickSource& ticks, WorldRankWindow window,
                                 WorldRankServices services)
    : owner_(owner),
      context_(context),
      messages_(messages),
      random_(random),
      ticks_(ticks),
      window_(std::move(window)),
      services_(std::move(services)) {
  // The created poster is kept in ownPoster_, so it lives as long as services_.poster points at
  // it.
  if (services_.poster == nullptr) {
    ownPoster_ = std::make_unique<platform::http::CurlHttpPoster>();
    services_.poster = ownPoster_.get();
  }
}

WorldRankClient::~WorldRankClient() = default;

void WorldRankClient::ApWorldRankCheck(uint32_t timeMs, const ranking::RankDateTime& completion) {
  // Without a store, no score can be qualified or kept, so nothing is offered.
  if (context_.store == nullptr) return;
  const online::ScoreDateTime when = ScoreDateTimeOf(completion);
  // A clock outside the years a code can carry would make a code that decodes to another date.
  if (online::FormatScoreCode(timeMs, when, false, 0).empty()) return;
  if (online::QualifyTime(context_.settings, *context_.store, timeMs) != online::Qualified::Send) return;
  // The player id is ensured before the dialog, using the random source and a tick-count callback.
  online::EnsurePlayerId(context_.settings, random_, [this] { return ticks_.GetTickCount(); });
  ApWorldRankDlg(timeMs, when);
}

void WorldRankClient::ApWorldRankDlg(uint32_t timeMs, const std::optional<online::ScoreDateTime>& completion) {
  const auto tmpl = context_.Dialog(ids::kDialogWorldRank);
  if (!tmpl || context_.store == nullptr) return;
  auto& s = context_.settings;
  CWorldRankDlg dlg(&owner_, *tmpl, context_, {&messages_, services_.poster, services_.openUrl});
  // A fresh score's code is made and stored as the waiting score before the dialog runs. It stays
  // waiting unless an accepted reply clears it, which is what RankPending later reports.
  if (timeMs > 0 && completion) {
    const bool upsideDown = window_.dealUpsideDown && window_.dealUpsideDown();
    const online::MadeScoreCode made = online::MakeScoreCode(timeMs, *completion, upsideDown, random_);
    dlg.ScoreCode = made.code;
    dlg.ScoreTimeMs = static_cast<int32_t>(timeMs);
    online::StoreWaitingScore(s, *context_.store, made.stored);
  } else {
    const auto code = online::WaitingScoreCode(s);
    if (!code) return;  // a damaged store: there is no code to send
    dlg.ScoreCode = *code;
    // For a waiting score, the time comes from GameInfo4 in the settings.
    dlg.ScoreTimeMs = static_cast<int32_t>(s.GameInfo4);
  }

  if (dlg.DoModal() == QDialog::Accepted) {
    // Accepted only means that a reply arrived. The waiting score is cleared only when that reply
    // reads as accepted, but every reply is shown.
    if (dlg.ReplyReceived && online::IsAcceptedReply(dlg.ServerReply)) {
      online::AcceptWaitingScore(s, *context_.store);
    }
    // The reply is in code-page bytes. It is decoded with the code page of the user's language
    // before going into the message.
    const QString reply = Utf8(platform::CodePageToUtf8(dlg.ServerReply, platform::CodePageForLanguage(context_.userLanguage)));
    const QString text = Utf8(online::FormatServerMessage(context_.String(ids::kMsgServerMessage).toStdString(),
                                                          reply.toStdString()));
    messages_.Show(&owner_, text, context_.String(ids::kMsgServerCaption), platform::qt::MessageIcon::Information);
  }
  // This runs whatever the outcome, so the Register item follows whether a score is still pending.
  if (window_.enableRegister) window_.enableRegister(context_.RankPending());
}

void WorldRankClient::OnWorldRankRegist() {
  // With nothing waiting there is nothing to register; the game's selection is cancelled before
  // the modal dialog opens.
  if (!context_.RankPending()) return;
  if (window_.selCancel) window_.selCancel();
  ApWorldRankDlg(0, std::nullopt);
}

void WorldRankClient::OnWorldRankShow() { OpenUrl(online::WorldRankPageUrl(context_.settings.ServerName)); }

void WorldRankClient::OpenUrl(const std::string& url) {
  const QUrl page(Utf8(url));
  if (services_.openUrl) {
    services_.openUrl(page);
  } else {
    QDesktopServices::openUrl(page);
  }
}

}  // namespace plimo::app
