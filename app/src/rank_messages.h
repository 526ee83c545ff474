// Rank file messages 2004 and 2005 as the ranking commands and dialogs show them.
#pragma once

#include <cstdint>

#include "plimo/platform/qt/message_box.h"

class QWidget;

namespace plimo::app {

struct AppContext;

// The message of result (2004 or 2005) from the current string table, formatted with detail.
QString RankMessage(const AppContext& context, int result, int32_t detail);

// Shown with the stop icon and OK.
void ShowRankError(QWidget* parent, const AppContext& context, platform::qt::MessagePresenter& messages, int result,
                   int32_t detail);

// Shown with the stop icon and Retry/Cancel; true for Retry.
bool AskRankRetry(QWidget* parent, const AppContext& context, platform::qt::MessagePresenter& messages, int result,
                  int32_t detail);

}  // namespace plimo::app
