// plimo-tool score load against a real server: its counts, its repeatable scores, its bounds.
#include <gtest/gtest.h>

#include <string>

#include "../tool_run.h"
#include "plimo/server/score_store.h"
#include "rankd_process.h"
#include "storage_backends.h"

namespace plimo::server {
namespace {

using plimo::testing::ScratchDir;

using plimo::testing::ToolRun;

// Each call runs the tool's "score load" command and gives back its exit status and output.
ToolRun Tool(const std::string& args) { return plimo::testing::RunTool(PLIMO_TOOL_PATH, "score load " + args); }

TEST(ScoreLoad, SendsValidScoresAndTheSameSeedSendsTheSameOnes) {
  ScratchDir dir;
  const std::string db = dir.Path("ranking.sqlite3");
  // The load tool is many players on one address: no limit per address.
  plimo::testing::RankdProcess server(PLIMO_RANKD_PATH, db, dir.Path("rankd.log"), {"--submit-rate", "0"});
  ASSERT_GT(server.Port(), 0);
  // Opens the store afresh on each call to read how many scores it holds. A count that fails reads
  // as -1.
  auto count = [&] {
    std::string error;
    return OpenScoreStore(db, error)->Count().value_or(-1);
  };

  const std::string args = "--server " + server.Address() + " --clients 4 --requests 60 --seed 7";
  ToolRun run = Tool(args);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.rfind("sent 60 accepted 60 refused 0 failed 0 clients 4\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find(" req/s latency p50 "), std::string::npos) << run.out;
  EXPECT_EQ(count(), 60);

  // The same seed sends the same 60 scores again: they are answered as accepted yet stored once.
  EXPECT_EQ(Tool(args).status, 0) << "repeats are accepted";
  EXPECT_EQ(count(), 60) << "and change nothing";
  ASSERT_EQ(Tool(args + " --requests 100 --repeat 50").status, 0);
  const int64_t afterMix = count();
  EXPECT_GT(afterMix, 60);
  // With --repeat 50, about half of the 100 requests resend a score of this run, so the count
  // grows but stays under 100.
  EXPECT_LT(afterMix, 100) << "half the requests send a score of the run again";
  ASSERT_EQ(Tool("--server " + server.Address() + " --clients 4 --requests 60 --seed 8").status, 0);
  // Seed 8 gives 60 scores that none of the earlier runs sent.
  EXPECT_EQ(count(), afterMix + 60) << "another seed, other scores";
}

TEST(ScoreLoad, RefusesBadOptionsAndReportsAnUnreachableServer) {
  // Each one exits with status 2: no server, --clients outside 1 to 256, no requests, --repeat
  // over 100, an unknown option, or a non-numeric count.
  for (const char* bad : {"", "--server", "--server h:1 --clients 0", "--server h:1 --clients 257",
                          "--server h:1 --requests 0", "--server h:1 --repeat 101", "--server h:1 --frob 1",
                          "--server h:1 --clients x"}) {
    EXPECT_EQ(Tool(bad).status, 2) << bad;
  }
  // A port nobody listens on: every exchange fails and is counted as failed.
  ScratchDir dir;
  plimo::testing::RankdProcess gone(PLIMO_RANKD_PATH, dir.Path("r.sqlite3"), dir.Path("rankd.log"));
  const std::string address = gone.Address();
  // Starting and then stopping a server leaves an address nobody listens on.
  ASSERT_EQ(gone.Stop(), 0);
  const ToolRun run = Tool("--server " + address + " --clients 2 --requests 4");
  // Exit status 1 when exchanges fail, with each of the 4 counted as failed.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.rfind("sent 4 accepted 0 refused 0 failed 4", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("internet error 12029"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace plimo::server
