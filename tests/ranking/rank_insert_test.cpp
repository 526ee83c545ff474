// Insertion into the ranked slots: order, duplicates, the per-player limit and the spare slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plimo/ranking/rank_file.h"

namespace plimo::ranking {
namespace {

// Builds a record from whole seconds. Only the minute of the fixed date varies, so a larger minute
// means a later completion when times tie. The version is set to kRankVersionText.
RankRecord Rec(uint32_t seconds, const char* name, uint16_t minute = 0) {
  RankRecord r;
  r.timeMs = seconds * 1000;
  r.when = {2004, 3, 0, 1, 12, minute, 0, 0};
  r.SetName(name);
  r.SetVersion(kRankVersionText);
  return r;
}

// The ranking as "name:seconds" words, empty slots left out.
std::string Ranking(const RankFile& f) {
  std::string out;
  for (int k = 0; k < kRankedSlots; ++k) {
    // Slots equal to EmptyRecord() count as unused and are left out of the text.
    if (f.Slots[k] == EmptyRecord()) continue;
    if (!out.empty()) out += ' ';
    // Seconds come from integer division, so 30500 ms would show as 30.
    out += std::string(f.Slots[k].Name()) + ":" + std::to_string(f.Slots[k].timeMs / 1000);
  }
  return out;
}

RankFile Filled(const std::vector<RankRecord>& records, int limit = 10) {
  RankFile f;
  // Each file is Reset first, then the records are inserted in vector order, all with the same
  // limit.
  f.Reset();
  for (const auto& r : records) f.Insert(r, limit);
  return f;
}

TEST(RankInsert, OrderDuplicatesAndTheTenthPlace) {
  struct Case {
    const char* what;
    std::vector<RankRecord> records;
    int limit;
    const char* ranking;
  };
  const std::vector<RankRecord> ten = {Rec(10, "a"), Rec(20, "b"), Rec(30, "c"), Rec(40, "d"), Rec(50, "e"),
                                       Rec(60, "f"), Rec(70, "g"), Rec(80, "h"), Rec(90, "i"), Rec(100, "j")};
  auto plus = [&](std::vector<RankRecord> more) {
    auto all = ten;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // At equal times, minute 1 ranks above minute 5. An identical second record is kept only once. A
  // record ranking below a full tenth place is dropped, even when it ties on time and only
  // completed later. EmptyRecord() is never inserted.
  const Case cases[] = {
      {"sorted whatever the arrival order", {Rec(30, "x"), Rec(10, "y"), Rec(20, "z")}, 10, "y:10 z:20 x:30"},
      {"the same record twice", {Rec(30, "x"), Rec(30, "x")}, 10, "x:30"},
      {"equal time, later completion goes below", {Rec(30, "x", 5), Rec(30, "y", 1)}, 10, "y:30 x:30"},
      {"equal time and date, the name decides", {Rec(30, "b"), Rec(30, "a")}, 10, "a:30 b:30"},
      {"worse than the tenth is skipped", plus({Rec(101, "k")}), 10,
       "a:10 b:20 c:30 d:40 e:50 f:60 g:70 h:80 i:90 j:100"},
      {"equal to the tenth but later is skipped", plus({Rec(100, "j", 1)}), 10,
       "a:10 b:20 c:30 d:40 e:50 f:60 g:70 h:80 i:90 j:100"},
      {"a better time pushes the tenth out", plus({Rec(5, "k")}), 10,
       "k:5 a:10 b:20 c:30 d:40 e:50 f:60 g:70 h:80 i:90"},
      {"empty records never enter", {Rec(30, "x"), EmptyRecord()}, 10, "x:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Ranking(Filled(c.records, c.limit)), c.ranking);
  }
}

TEST(RankInsert, PerPlayerLimitBringsTheOldTenthBack) {
  // p holds two records; eight others fill the ranking; limit 2.
  const std::vector<RankRecord> base = {Rec(10, "p"), Rec(20, "a"), Rec(30, "p"), Rec(40, "b"), Rec(50, "c"),
                                        Rec(60, "d"), Rec(70, "e"), Rec(80, "f"), Rec(90, "g"), Rec(100, "h")};
  struct Case {
    const char* what;
    RankRecord incoming;
    const char* ranking;
  };
  // With limit 2, p:35 would be p's third record and is itself p's worst, so nothing changes. p:15
  // pushes h:100 out of tenth place; then p's worst record, p:30, leaves and h:100 comes back. "P"
  // is another player, so h:100 stays out.
  const Case cases[] = {
      {"worse than both of the player's records: dropped again", Rec(35, "p"),
       "p:10 a:20 p:30 b:40 c:50 d:60 e:70 f:80 g:90 h:100"},
      {"better: the player's third record goes, the old tenth returns", Rec(15, "p"),
       "p:10 p:15 a:20 b:40 c:50 d:60 e:70 f:80 g:90 h:100"},
      {"names are case-sensitive", Rec(15, "P"), "p:10 P:15 a:20 p:30 b:40 c:50 d:60 e:70 f:80 g:90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RankFile f = Filled(base, 2);
    f.Insert(c.incoming, 2);
    EXPECT_EQ(Ranking(f), c.ranking);
  }
}

TEST(RankInsert, PlayerWithFiveRecordsKeepsTheBestUnderTheLimit) {
  RankFile f;
  f.Reset();
  // Arrival order is mixed; with limit 2 only p's two best survive, while with limit 10 all five
  // stay in order.
  for (uint32_t s : {50u, 10u, 40u, 20u, 30u}) f.Insert(Rec(s, "p"), 2);
  EXPECT_EQ(Ranking(f), "p:10 p:20");
  RankFile ten;
  ten.Reset();
  for (uint32_t s : {50u, 10u, 40u, 20u, 30u}) ten.Insert(Rec(s, "p"), 10);
  EXPECT_EQ(Ranking(ten), "p:10 p:20 p:30 p:40 p:50");
}

}  // namespace
}  // namespace plimo::ranking
