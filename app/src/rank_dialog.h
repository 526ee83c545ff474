// The ranking dialog: the ten rows of the rank file; with a new entry, the name box and storing it.
#pragma once

#include "plimo/ranking/rank_file.h"

class QWidget;

namespace plimo::platform::qt {
class MessagePresenter;
}

namespace plimo::app {

struct AppContext;

// Row value for a dialog that only shows the ranking.
inline constexpr int kNoNewEntry = ranking::kRankedSlots;

// Runs the dialog modally over file's slots 0-9. With newEntryRow below 10 that row is the new
// entry: OK stores it under the typed name (Retry/Cancel on a storage error) and remembers the
// name. True when it ended with OK, false when the player gave up storing.
bool RunRankDialog(QWidget* parent, AppContext& context, platform::qt::MessagePresenter& messages,
                   ranking::RankFile& file, int newEntryRow);

}  // namespace plimo::app
