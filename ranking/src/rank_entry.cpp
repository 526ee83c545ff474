/*
 * Turns a cleared board's time into a ranking entry by stamping the local completion time,
 * building the record and placing it in a display copy of the ranked slots. ScrRankCheck drives
 * the order: read the rank file, then show an error, the dialog or congratulations, then tell the
 * online side.
 */
#include "plimo/ranking/rank_entry.h"

#include <ctime>

namespace plimo::ranking {

RankDateTime LocalDateTimeNow() {
  timespec now{};
  // localtime_r fills a local tm, whose year counts from 1900 and whose month from 0, hence the
  // offsets below.
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  RankDateTime t;
  t.year = static_cast<uint16_t>(local.tm_year + 1900);
  t.month = static_cast<uint16_t>(local.tm_mon + 1);
  t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  t.day = static_cast<uint16_t>(local.tm_mday);
  t.hour = static_cast<uint16_t>(local.tm_hour);
  t.minute = static_cast<uint16_t>(local.tm_min);
  // A leap second shows as the 59th, as the platform's clock does.
  t.second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // Nanoseconds are truncated to 0-999 ms.
  t.milliseconds = static_cast<uint16_t>(now.tv_nsec / 1'000'000);
  return t;
}

RankRecord NewRankRecord(uint32_t timeMs, const RankDateTime& completion) {
  RankRecord r;
  r.timeMs = timeMs;
  r.when = completion;
  r.SetVersion(kRankVersionText);
  return r;
}

int PlaceNewEntry(RankFile& file, const RankRecord& entry) {
  auto& s = file.Slots;
  // A time equal to the tenth does not qualify; empty slots hold 5999990, so any faster time
  // enters an empty file.
  if (entry.timeMs >= s[kRankedSlots - 1].timeMs) return kRankedSlots;
  int row = kRankedSlots - 1;
  // Moves up from the ninth slot while the slot is slower, shifting it down; with s[7]=50, s[8]=70
  // and entry 60, s[8] moves to 9 and the entry lands in row 8, ties staying below existing
  // records.
  for (int k = kRankedSlots - 2; k >= 0 && s[k].timeMs > entry.timeMs; --k) {
    s[k + 1] = s[k];
    row = k;
  }
  s[row] = entry;
  return row;
}

int ScrRankCheck(uint32_t timeMs, bool timeMarked, const std::string& rankFilePath, RankCheckSteps& steps) {
  steps.Trace("CMainWnd::ApScrRankCheck() Start");
  if (timeMarked) {
    steps.ShowCongratulations(timeMs);
  } else {
    const RankDateTime completion = steps.LocalTime();
    RankFile file;
    const int result = file.Read(rankFilePath);
    // A missing file has already been reset to empty slots, so it goes on to placement.
    if (result != kRankOk && result != kRankMissing) {
      steps.ShowRankError(result, file.Detail);
      steps.ShowCongratulations(timeMs);
    } else if (const int row = PlaceNewEntry(file, NewRankRecord(timeMs, completion)); row < kRankedSlots) {
      steps.RunRankDialog(file, row);
    } else {
      steps.ShowCongratulations(timeMs);
    }
    // Reached on every unmarked path, including after an error.
    steps.WorldRankCheck(timeMs, completion);
  }
  steps.Trace("CMainWnd::ApScrRankCheck() Exit");
  return 0;
}

}  // namespace plimo::ranking
