// plimo-tool deal: the deals a given seed produces, exactly as the Start command makes them.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "commands.h"
#include "report.h"
#include "plimo/engine/clearable_deal.h"
#include "plimo/engine/game.h"

namespace plimo::tool {
namespace {

constexpr const char* kUsage =
    "usage: plimo-tool deal --seed S [--idle-draws K] [--upside-down] [--games G]\n"
    "                       [--clearable [--budget-ms N]]\n"
    "\n"
    "Seeds the generator with S, draws and discards K numbers (default 0), then deals G games in a row\n"
    "(default 1), the first from the sorted layout, each from the one before. For each game prints\n"
    "8 lines of 18 PaiIds (row 0 first), one line with the 144 faces in PaiId order, and\n"
    "'hint K P', the hint cursor after the deal.\n"
    "--clearable deals as Start does with the option \"Deal only games that can be cleared\": deals are\n"
    "drawn one after another until the solver proves one clearable within N ms (default 100), at most\n"
    "10; for each game, stderr gets 'passed over D', the number of deals drawn before the one printed.\n";

// Uses the same whole-word rule for uint32_t, so a minus sign, an empty text or trailing
// characters all fail.
bool ParseUnsigned(const std::string& text, uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

int Fail(const std::string& message) { return UsageError("deal", message); }

// Prints a board in the layout the usage text promises: 8 lines of 18 PaiIds, then the face of
// each PaiId from 0 to kTiles-1, then the hint cursor's kind and pair.
void PrintGame(const engine::BoardData& data) {
  for (int row = 0; row < engine::kRows; ++row) {
    for (int col = 0; col < engine::kCols; ++col) {
      std::printf(col == 0 ? "%d" : " %d", data.Board[engine::CellIndex(col, row)]);
    }
    std::printf("\n");
  }
  for (int id = 0; id < engine::kTiles; ++id) std::printf(id == 0 ? "%d" : " %d", data.FaceOf[id]);
  std::printf("\nhint %d %d\n", data.HintKind, data.HintPair);
}

}  // namespace

int RunDeal(const Args& args) {
  bool haveSeed = false;
  uint32_t seed = 0;
  uint32_t idleDraws = 0;
  uint32_t games = 1;
  bool upsideDown = false;
  bool clearable = false;
  engine::ClearableDealLimits limits;
  bool haveBudget = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kExitStatusHelp, stdout);
      return kExitOk;
    }
    // These two flags take no value; the conditional picks which bool to set.
    if (arg == "--upside-down" || arg == "--clearable") {
      (arg == "--clearable" ? clearable : upsideDown) = true;
      continue;
    }
    // Every other option takes a uint32 value, so one pointer names where the value goes; a
    // repeated option keeps its last value, and --budget-ms writes straight into the limits later
    // handed to the dealer.
    uint32_t* target = arg == "--seed"         ? &seed
                       : arg == "--idle-draws" ? &idleDraws
                       : arg == "--games"      ? &games
                       : arg == "--budget-ms"  ? &limits.budgetMsPerDeal
                                               : nullptr;
    if (target == nullptr) return Fail("unknown option '" + arg + "'");
    if (i + 1 >= args.size()) return Fail(arg + " needs a value");
    if (!ParseUnsigned(args[++i], *target)) return Fail("bad value '" + args[i] + "' for " + arg);
    // Seen flags are kept by pointer identity because a seed or budget of 0 is a valid value and
    // cannot mark absence.
    if (target == &seed) haveSeed = true;
    if (target == &limits.budgetMsPerDeal) haveBudget = true;
  }
  if (!haveSeed) return Fail("--seed is required");
  if (haveBudget && !clearable) return Fail("--budget-ms needs --clearable");
  // A budget of 0 would mean an unlimited search per deal.
  if (clearable && limits.budgetMsPerDeal == 0) return Fail("--budget-ms must be at least 1");

  engine::Random random(seed);
  // Each idle draw advances the generator once, so --idle-draws 3 makes the first deal start from
  // the fourth number the seed gives.
  for (uint32_t k = 0; k < idleDraws; ++k) random.Next();
  // Dealing starts from the sorted layout; each later Deal reshuffles the board left by the one
  // before, so game 2 of --games 2 depends on game 1.
  engine::BoardData data = engine::BoardData::Sorted();
  std::optional<engine::ClearableDealer> dealer;
  // The dealer is built once, before the loop, so all games share one dealer and its limits.
  if (clearable) dealer.emplace(limits);
  for (uint32_t g = 0; g < games; ++g) {
    if (dealer) {
      const engine::ClearableDeal kept = dealer->Deal(data, random, upsideDown);
      std::fprintf(stderr, "passed over %d\n", kept.passedOver);
    } else {
      engine::Deal(data, random, upsideDown);
    }
    PrintGame(data);
  }
  return 0;
}

}  // namespace plimo::tool
