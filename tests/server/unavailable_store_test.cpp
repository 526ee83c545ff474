// The server in front of a database that cannot be used: refusals and an error page, never an
// acceptance, and it recovers as soon as the database does.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plimo/online/score_code.h"
#include "plimo/online/score_form.h"
#include "plimo/server/rank_server.h"
#include "raw_http.h"
#include "switchable_store.h"

namespace plimo::server {
namespace {

using plimo::testing::SwitchableStore;

TEST(UnavailableStore, RefusesWhileDownAndAcceptsOnceUp) {
  SwitchableStore store;
  ServerOptions options;
  options.port = 0;
  options.logRequests = false;
  RankServer server(store, options);
  const int port = server.Bind();
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.Run(); });

  online::ScoreForm f;
  f.code = online::FormatScoreCode(50000, {2025, 1, 2, 3, 4, 5}, false, 1);
  f.sex = 2;
  f.playerId = "DOWN01";
  f.name = "n";
  f.mail = "m";
  const std::string body = online::BuildScoreForm(f, 1252);

  const auto refused = plimo::testing::PostForm(port, body);
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.body.substr(0, 3), "19 ");
  EXPECT_FALSE(online::IsAcceptedReply(refused.body));
  const auto page = plimo::testing::Get(port, "/ktw/plimo/");
  EXPECT_EQ(page.status, 503);
  EXPECT_NE(page.body.find("cannot be read at the moment"), std::string::npos);

  store.up = true;
  EXPECT_TRUE(online::IsAcceptedReply(plimo::testing::PostForm(port, body).body));
  EXPECT_EQ(plimo::testing::Get(port, "/ktw/plimo/").status, 200);

  server.Stop();
  serving.join();
}

}  // namespace
}  // namespace plimo::server
