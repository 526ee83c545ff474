// The exchange over a scripted HTTP layer: the request it makes, failures, and how the reply is kept.
#include <gtest/gtest.h>

#include <string>

#include "plimo/online/score_exchange.h"

namespace plimo::online {
namespace {

// Records the last request and the number of calls, and answers every Post with answer.
class ScriptedPoster final : public platform::HttpPoster {
 public:
  platform::HttpPostResult answer;
  platform::HttpPostRequest seen;
  int posts = 0;
  platform::HttpPostResult Post(const platform::HttpPostRequest& request) override {
    seen = request;
    ++posts;
    return answer;
  }
};

TEST(SendScoreForm, PostsTheBodyToTheServersHandler) {
  ScriptedPoster poster;
  poster.answer.reply = "00 Thank you";
  const ExchangeOutcome out = SendScoreForm("hush=1&sex=M", "127.0.0.1:8080", "/ktw/regscore.cgi", "plimo", poster);
  EXPECT_EQ(poster.posts, 1);
  EXPECT_EQ(poster.seen.host, "127.0.0.1:8080");
  EXPECT_EQ(poster.seen.path, "/ktw/regscore.cgi");
  EXPECT_EQ(poster.seen.body, "hush=1&sex=M");
  EXPECT_EQ(poster.seen.userAgent, "plimo");
  // SendScoreForm fixes these limits itself: one reply of at most 1024 bytes, 15 s to connect and
  // 30 s in all.
  EXPECT_EQ(poster.seen.replyLimit, 1024u);
  EXPECT_EQ(poster.seen.connectTimeoutMs, 15000u);
  EXPECT_EQ(poster.seen.totalTimeoutMs, 30000u);
  EXPECT_EQ(out.result, 0);
  EXPECT_TRUE(out.replyReceived);
  EXPECT_EQ(out.serverReply, "00 Thank you");
  EXPECT_EQ(out.inetError, 0);
}

TEST(SendScoreForm, KeptReply) {
  struct Case {
    const char* what;
    std::string reply;
    std::string kept;
  };
  // The kept reply stops at the first zero byte and at 1024 bytes, the reply limit seen in the
  // request.
  const Case cases[] = {
      {"empty", "", ""},
      {"up to the first zero byte", std::string("00 OK\0tail", 10), "00 OK"},
      {"a zero byte first", std::string("\0" "00 OK", 6), ""},
      {"no more than one read", std::string(3000, 'x'), std::string(1024, 'x')},
  };
  for (const auto& c : cases) {
    ScriptedPoster poster;
    poster.answer.reply = c.reply;
    const ExchangeOutcome out = SendScoreForm("b", "h", "/p", "a", poster);
    EXPECT_TRUE(out.replyReceived) << c.what;
    EXPECT_EQ(out.serverReply, c.kept) << c.what;
  }
}

TEST(SendScoreForm, AFailureIsResultTwoWithItsNumber) {
  ScriptedPoster poster;
  poster.answer.error = platform::kInternetCannotConnect;
  // A reply set alongside an error must still be dropped.
  poster.answer.reply = "stale";
  const ExchangeOutcome out = SendScoreForm("b", "h", "/p", "a", poster);
  // Any error gives result 2 and passes its number through; kInternetCannotConnect is 12029.
  EXPECT_EQ(out.result, 2);
  EXPECT_FALSE(out.replyReceived);
  EXPECT_EQ(out.inetError, 12029);
  EXPECT_EQ(out.serverReply, "");
  EXPECT_EQ(FormatInternetError("Internet error ( %d - %d )", out.result, out.inetError),
            "Internet error ( 2 - 12029 )");
}

TEST(MessageTexts, FillOnlyWhatTheyAreGiven) {
  // Only the first two %d are filled; later specifiers stay as text instead of reading arguments
  // that were never passed.
  EXPECT_EQ(FormatInternetError("%d/%d/%d %s %x", 2, 12002), "2/12002/%d %s %x");
  EXPECT_EQ(FormatInternetError("no numbers", 2, 12002), "no numbers");
  EXPECT_EQ(FormatServerMessage("There is a message from Server : %s", "00 OK"),
            "There is a message from Server : 00 OK");
  // Only the template's first %s takes the reply, and the reply's own %s is copied, not expanded.
  EXPECT_EQ(FormatServerMessage("%s and %s, %d", "a %s b"), "a %s b and %s, %d")
      << "the reply is not read as a format";
}

}  // namespace
}  // namespace plimo::online
