/*
 * Turns rank file results into messages from the current string table and shows them with the stop
 * icon. RankMessage builds the text for both ShowRankError, which only informs, and AskRankRetry,
 * which offers Retry and Cancel and reports whether Retry was chosen.
 */
#include "rank_messages.h"

#include "plimo/app/app_context.h"
#include "text_format.h"

namespace plimo::app {

using platform::qt::MessageButtons;
using platform::qt::MessageIcon;
using platform::qt::MessageResult;

// The result code doubles as the string id; detail fills the string's integer placeholder.
QString RankMessage(const AppContext& context, int result, int32_t detail) {
  return FormatInts(context.String(result), {detail});
}

void ShowRankError(QWidget* parent, const AppContext& context, platform::qt::MessagePresenter& messages, int result,
                   int32_t detail) {
  messages.Show(parent, RankMessage(context, result, detail), context.title, MessageIcon::Stop);
}

bool AskRankRetry(QWidget* parent, const AppContext& context, platform::qt::MessagePresenter& messages, int result,
                  int32_t detail) {
  return messages.Show(parent, RankMessage(context, result, detail), context.title, MessageIcon::Stop,
                       MessageButtons::RetryCancel) == MessageResult::Retry;
}

}  // namespace plimo::app
