// A finished game's way into the local ranking: whether its time qualifies, the row the dialog
// shows it in, the record made for it, and the order of the steps the window takes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plimo/ranking/rank_file.h"

namespace plimo::ranking {

// The local date and time now, as a completion is stamped.
RankDateTime LocalDateTimeNow();

// All 72 bytes zero, then the time, the completion date-time and this program's version text.
RankRecord NewRankRecord(uint32_t timeMs, const RankDateTime& completion);

// Places entry in slots 0-9 when its time is below the tenth time: below every record with an
// equal or smaller time, the rows under it moving down one and the old tenth dropping out of this
// copy. Returns the row, or kRankedSlots (and leaves the slots alone) when the time does not
// qualify. Only a display copy: the stored order comes from RankFile::Update.
int PlaceNewEntry(RankFile& file, const RankRecord& entry);

// What the completion step needs from the window.
class RankCheckSteps {
 public:
  virtual ~RankCheckSteps() = default;
  virtual void Trace(std::string_view line) = 0;
  virtual RankDateTime LocalTime() = 0;
  // Message 2004 or 2005 with detail, stop icon.
  virtual void ShowRankError(int result, int32_t detail) = 0;
  virtual void ShowCongratulations(uint32_t timeMs) = 0;
  // The ranking dialog, modal, with the new entry in row newEntryRow of file's slots.
  virtual void RunRankDialog(RankFile& file, int newEntryRow) = 0;
  virtual void WorldRankCheck(uint32_t timeMs, const RankDateTime& completion) = 0;
};

// The step after a cleared board. A marked time is only congratulated: the rank file is neither
// read nor written and the online side is not told. Otherwise the current rank file is read (a
// missing file is ten empty slots); an error is shown and followed by the congratulation; a time
// below the tenth opens the ranking dialog instead of the congratulation; in every unmarked case
// the online side is told last. Returns 0.
int ScrRankCheck(uint32_t timeMs, bool timeMarked, const std::string& rankFilePath, RankCheckSteps& steps);

}  // namespace plimo::ranking
