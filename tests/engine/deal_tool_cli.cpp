// plimo-tool deal --clearable, run as a separate process: the deal it prints is the one of the plain
// sequence that the solver proves clearable, and stderr tells how many it passed over.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "plimo/engine/clearable_deal.h"
#include "plimo/engine/game.h"
#include "../tool_run.h"

namespace plimo::engine {
namespace {

using plimo::testing::ToolRun;

ToolRun Deal(const std::string& args) { return plimo::testing::RunTool(PLIMO_TOOL_PATH, "deal " + args); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The last game printed: 8 board lines, the faces and the hint cursor.
std::vector<std::string> LastGame(const std::vector<std::string>& lines) {
  return lines.size() < 10 ? lines : std::vector<std::string>(lines.end() - 10, lines.end());
}

TEST(DealToolClearable, PrintsTheFirstProvedDealOfThePlainSequence) {
  // An ample budget on both sides: with the usual 100 ms a slow build may pass over a deal that
  // a faster run proves, and the two would differ for the machine's sake, not the program's.
  constexpr uint32_t kBudgetMs = 5000;
  const std::string budget = " --budget-ms " + std::to_string(kBudgetMs);
  // Seeds whose first deal cannot be cleared, so that passing over shows; and one whose can.
  std::vector<uint32_t> seeds;
  ClearableDealer dealer(ClearableDealLimits{kBudgetMs, 10});
  for (uint32_t seed = 1; seed <= 200 && seeds.size() < 3; ++seed) {
    Random random(seed);
    BoardData data = BoardData::Sorted();
    if (dealer.Deal(data, random, false).passedOver > 0) seeds.push_back(seed);
  }
  ASSERT_EQ(seeds.size(), 3u);
  seeds.push_back(1);
  for (const uint32_t seed : seeds) {
    SCOPED_TRACE(seed);
    const ToolRun clearable = Deal("--seed " + std::to_string(seed) + " --clearable" + budget);
    ASSERT_EQ(clearable.status, 0) << clearable.out;
    std::vector<std::string> lines = Lines(clearable.out);
    int passedOver = -1;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
      if (it->rfind("passed over ", 0) == 0) {
        passedOver = std::stoi(it->substr(12));
        lines.erase(it);
        break;
      }
    }
    ASSERT_GE(passedOver, 0) << clearable.out;
    ASSERT_EQ(lines.size(), 10u) << clearable.out;

    Random random(seed);
    BoardData data = BoardData::Sorted();
    EXPECT_EQ(passedOver, dealer.Deal(data, random, false).passedOver);
    const ToolRun plain = Deal("--seed " + std::to_string(seed) + " --games " + std::to_string(passedOver + 1));
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(lines, LastGame(Lines(plain.out)));
  }
}

TEST(DealToolClearable, RefusesABudgetItCannotUse) {
  for (const char* args : {"--seed 1 --budget-ms 50", "--seed 1 --clearable --budget-ms 0",
                           "--seed 1 --clearable --budget-ms x"}) {
    const ToolRun run = Deal(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.out.find("plimo-tool deal"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace plimo::engine
