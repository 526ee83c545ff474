// A finished game's way into the ranking: the provisional row, the new record, and the steps
// of the completion in their order for marked, clean, unranked and failing cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plimo/ranking/rank_entry.h"
#include "scratch_dir.h"

namespace plimo::ranking {
namespace {

using plimo::testing::ReadBytes;
using plimo::testing::ScratchDir;
using plimo::testing::WriteBytes;

// Fixed completion time that LocalTime returns. The new records, the dialog's row and the world
// check can all be compared against it.
const RankDateTime kWhen{2009, 8, 0, 16, 21, 5, 9, 120};

// All these records share one date and the current version text, so records differ only by time
// and name.
RankRecord Rec(uint32_t ms, const char* name) {
  RankRecord r;
  r.timeMs = ms;
  r.when = {2004, 3, 1, 1, 12, 0, 0, 0};
  r.SetName(name);
  r.SetVersion(kRankVersionText);
  return r;
}

// Slots 0-9 from the given records, empty records after them.
RankFile Slots(const std::vector<RankRecord>& records) {
  // Reset first, so the slots after the given records compare equal to EmptyRecord and print as
  // "-" in Rows.
  RankFile f;
  f.Reset();
  for (size_t k = 0; k < records.size(); ++k) f.Slots[k] = records[k];
  return f;
}

// Names of slots 0-9 ("-" for an empty one, "NEW" for the nameless new entry).
std::string Rows(const RankFile& f) {
  std::string out;
  for (int k = 0; k < kRankedSlots; ++k) {
    if (!out.empty()) out += ' ';
    const RankRecord& r = f.Slots[k];
    // A slot equal to EmptyRecord prints "-". A filled slot with no name can only be the entry
    // NewRankRecord made, which prints "NEW".
    out += r == EmptyRecord() ? "-" : r.Name().empty() ? "NEW" : std::string(r.Name());
  }
  return out;
}

// NewRankRecord fills only time, date and version. Every encoded byte from 28 to the end must stay
// zero.
TEST(RankEntry, NewRecordHoldsTimeDateAndVersionOnly) {
  const RankRecord r = NewRankRecord(83456, kWhen);
  RankRecord expected;
  expected.timeMs = 83456;
  expected.when = kWhen;
  expected.SetVersion("V2.12");
  EXPECT_EQ(r, expected);
  const RankRecordBytes bytes = EncodeRecord(r);
  // Checked byte by byte so a failure names the first filled byte.
  for (size_t i = 28; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

// PlaceNewEntry returns the row the record took, or 10 when it does not qualify and the rows stay
// as they were. A tie goes below the equal records.
TEST(RankEntry, ProvisionalRowGoesBelowEqualAndBetterTimes) {
  const std::vector<RankRecord> ten = {Rec(10, "a"), Rec(20, "b"), Rec(30, "c"), Rec(30, "d"), Rec(50, "e"),
                                       Rec(60, "f"), Rec(70, "g"), Rec(80, "h"), Rec(90, "i"), Rec(100, "j")};
  struct Case {
    const char* what;
    std::vector<RankRecord> stored;
    uint32_t timeMs;
    int row;
    const char* rows;
  };
  const Case cases[] = {
      {"empty ranking", {}, 5'999'989, 0, "NEW - - - - - - - - -"},
      {"the empty time itself does not qualify", {}, 5'999'990, 10, "- - - - - - - - - -"},
      {"best of all pushes the tenth out", ten, 5, 0, "NEW a b c d e f g h i"},
      {"equal to two records goes below both", ten, 30, 4, "a b c d NEW e f g h i"},
      {"equal to the first goes below it", ten, 10, 1, "a NEW b c d e f g h i"},
      {"just better than the tenth", ten, 99, 9, "a b c d e f g h i NEW"},
      {"equal to the tenth does not qualify", ten, 100, 10, "a b c d e f g h i j"},
      {"worse than the tenth", ten, 4'000'000'000u, 10, "a b c d e f g h i j"},
      {"with empty rows left, below the last real one", {Rec(10, "a"), Rec(20, "b")}, 20, 2,
       "a b NEW - - - - - - -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RankFile f = Slots(c.stored);
    // PlaceNewEntry changes f in place, so Rows afterwards shows the provisional table the dialog
    // is given.
    EXPECT_EQ(PlaceNewEntry(f, NewRankRecord(c.timeMs, kWhen)), c.row);
    EXPECT_EQ(Rows(f), c.rows);
  }
}

// Records each step as a word, so a case can state the whole sequence.
class RecordingSteps final : public RankCheckSteps {
 public:
  // Each step in the order ScrRankCheck called it, including its own Trace lines.
  std::vector<std::string> seen;
  // A copy of the file the dialog was handed, kept for inspection after ScrRankCheck returns.
  RankFile dialogFile;
  void Trace(std::string_view line) override { seen.emplace_back(line); }
  RankDateTime LocalTime() override {
    seen.emplace_back("clock");
    return kWhen;
  }
  void ShowRankError(int result, int32_t detail) override {
    seen.push_back("error " + std::to_string(result) + " " + std::to_string(detail));
  }
  void ShowCongratulations(uint32_t timeMs) override { seen.push_back("congratulate " + std::to_string(timeMs)); }
  void RunRankDialog(RankFile& file, int newEntryRow) override {
    dialogFile = file;
    seen.push_back("dialog row " + std::to_string(newEntryRow));
  }
  // The world check must receive the same time the clock step returned.
  void WorldRankCheck(uint32_t timeMs, const RankDateTime& completion) override {
    EXPECT_EQ(completion, kWhen);
    seen.push_back("world " + std::to_string(timeMs));
  }
};

enum class Stored { None, TenUpTo100s, Damaged };

// A marked game never reads the file or the clock. Otherwise a qualifying time opens the dialog,
// and a non-qualifying time or a damaged file leads to the congratulation. The world check runs
// last in every unmarked case.
TEST(RankEntry, CompletionStepsInOrder) {
  struct Case {
    const char* what;
    Stored stored;
    uint32_t timeMs;
    bool marked;
    std::vector<std::string> steps;  // between the Start and Exit trace lines
  };
  const Case cases[] = {
      {"marked: only the congratulation", Stored::TenUpTo100s, 5000, true, {"congratulate 5000"}},
      {"marked with a damaged file: the file is not read", Stored::Damaged, 5000, true, {"congratulate 5000"}},
      {"no file yet: row 0", Stored::None, 5000, false, {"clock", "dialog row 0", "world 5000"}},
      {"better than some", Stored::TenUpTo100s, 45'000, false, {"clock", "dialog row 4", "world 45000"}},
      {"equal to the tenth", Stored::TenUpTo100s, 100'000, false,
       {"clock", "congratulate 100000", "world 100000"}},
      {"damaged file", Stored::Damaged, 5000, false, {"clock", "error 2005 3", "congratulate 5000", "world 5000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = dir.Path("Plimo2.prk");
    if (c.stored != Stored::None) {
      std::vector<RankRecord> ten;
      // Ten records at 10, 20 … 100 seconds. 45000 ms ranks below 40000 and so takes row 4.
      for (uint32_t k = 1; k <= 10; ++k) ten.push_back(Rec(k * 10'000, "p"));
      RankFile f;
      // Update writes a valid image under another name, and its bytes are then copied to the path
      // under test.
      ASSERT_EQ(f.Update(dir.Path("Plimo.prk"), ten), kRankOk);
      std::vector<uint8_t> bytes = ReadBytes(dir.Path("Plimo.prk"));
      // Flipping one letter inside the image makes the file fail its checksum.
      if (c.stored == Stored::Damaged) bytes[800] = bytes[800] == 'A' ? 'B' : 'A';  // a block letter: checksum
      WriteBytes(path, bytes);
    }
    const std::vector<uint8_t> before = ReadBytes(path);

    RecordingSteps steps;
    // ScrRankCheck returns 0 in every case, failures included. The steps alone tell the cases
    // apart.
    EXPECT_EQ(ScrRankCheck(c.timeMs, c.marked, path, steps), 0);
    std::vector<std::string> expected{"CMainWnd::ApScrRankCheck() Start"};
    expected.insert(expected.end(), c.steps.begin(), c.steps.end());
    expected.push_back("CMainWnd::ApScrRankCheck() Exit");
    EXPECT_EQ(steps.seen, expected);
    // The step itself never writes: only the dialog's OK does.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(std::filesystem::exists(path), c.stored != Stored::None);
  }
}

// The folder does not exist, so the ranking reads as empty. The dialog must receive the new record
// alone in row 0.
TEST(RankEntry, DialogGetsTheProvisionalRowsWithTheNewRecord) {
  ScratchDir dir;
  RecordingSteps steps;
  ScrRankCheck(83456, false, dir.Path("none/Plimo2.prk"), steps);
  EXPECT_EQ(Rows(steps.dialogFile), "NEW - - - - - - - - -");
  EXPECT_EQ(steps.dialogFile.Slots[0], NewRankRecord(83456, kWhen));
}

}  // namespace
}  // namespace plimo::ranking
