// A real plimo-rankd on a loopback port with a fresh database, driven as the game drives it.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "plimo/online/score_code.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/http/curl_poster.h"
#include "plimo/server/score_store.h"
#include "raw_http.h"
#include "rankd_process.h"
#include "storage_backends.h"

namespace plimo::server {
namespace {

using plimo::testing::Get;
using plimo::testing::PostForm;
using plimo::testing::RankdProcess;
using plimo::testing::RawExchange;
using plimo::testing::ScratchDir;

// Passed with every form to BuildScoreForm, so every body in these tests is built the same way.
constexpr uint32_t kJapanese = 932;

// Every form has the completion time 2025/06/01 20:15:30, which the ranking page later shows, and
// the flag false; `randomDigit` defaults to 3. The name is "Player " plus the id, and every form
// has the same mail address.
online::ScoreForm Form(const std::string& player, uint32_t timeMs, int randomDigit = 3) {
  online::ScoreForm f;
  f.code = online::FormatScoreCode(timeMs, {2025, 6, 1, 20, 15, 30}, false, randomDigit);
  f.sex = 0;
  f.playerId = player;
  f.name = "Player " + player;
  f.mail = "p@example.org";
  return f;
}

std::string Body(const online::ScoreForm& f) { return online::BuildScoreForm(f, kJapanese); }

bool Accepted(const std::string& reply) { return online::IsAcceptedReply(reply); }

// The game's own exchange: libcurl, HTTP/1.0, no Content-Type, the reply read once.
online::ExchangeOutcome Send(const std::string& server, const std::string& body) {
  platform::http::CurlHttpPoster poster;
  return online::SendScoreForm(body, server, "/ktw/regscore.cgi", "plimo", poster);
}

// Matches may overlap, because the search starts again one character after each hit: "aa" occurs
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs once for each storage backend. Members are destroyed in reverse order, so server_ is
// stopped (by RankdProcess's destructor, with SIGTERM) before db_ and dir_ go.
class Rankd : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = plimo::testing::NewDatabase(GetParam(), dir_);
    // Many players, all on one loopback address: no limit per address here.
    server_ = std::make_unique<RankdProcess>(PLIMO_RANKD_PATH, db_, Log(), std::vector<std::string>{"--submit-rate", "0"});
    ASSERT_GT(server_->Port(), 0) << "first line: '" << server_->FirstLine() << "'\n" << ReadFile(Log());
  }
  std::string Log() const { return dir_.Path("rankd.log"); }
  int Port() const { return server_->Port(); }
  std::string Page() { return Get(Port(), "/ktw/plimo/").body; }
  std::string Submit(const std::string& body) {
    const online::ExchangeOutcome out = Send(server_->Address(), body);
    EXPECT_TRUE(out.replyReceived) << "exchange failed: " << out.inetError;
    return out.serverReply;
  }
  // Opens the store apart from the server, so the count is what was written, not what the server
  // answered; -1 when the store cannot be opened or Count gives no value.
  int64_t StoredCount() {
    std::string error;
    const auto store = OpenScoreStore(db_, error);
    EXPECT_NE(store, nullptr) << error;
    return store ? store->Count().value_or(-1) : -1;
  }

  ScratchDir dir_;
  std::string db_;
  std::unique_ptr<RankdProcess> server_;
};

TEST_P(Rankd, AcceptsOnceRefusesATamperedCodeAndShowsTheRanking) {
  const std::string body = Body(Form("ABC123", 75432));
  const std::string first = Submit(body);
  EXPECT_TRUE(Accepted(first)) << first;
  EXPECT_NE(first.find("01'15.43"), std::string::npos) << first;
  // The same body again, as raw bytes: HTTP/1.0, no Content-Type.
  EXPECT_EQ(PostForm(Port(), body).status, 200);

  // The third send of the same body; it is accepted, yet the stored count checked below stays 1.
  const std::string again = Submit(body);
  EXPECT_TRUE(Accepted(again)) << "a repeat is answered as accepted: " << again;

  std::string tampered = body;
  // Changes one character of the body to a different digit, and the server must refuse the result
  // with reply code 11.
  tampered[5 + 12] = tampered[5 + 12] == '0' ? '1' : '0';
  const std::string refused = Submit(tampered);
  EXPECT_FALSE(Accepted(refused)) << refused;
  EXPECT_EQ(refused.substr(0, 3), "11 ");

  const std::string page = Page();
  EXPECT_EQ(Occurrences(page, "Player ABC123"), 1u) << page;
  EXPECT_NE(page.find("<td class=\"time\">01'15.43</td>"), std::string::npos);
  EXPECT_NE(page.find("2025/06/01 20:15:30"), std::string::npos);
  EXPECT_NE(page.find("1 score registered"), std::string::npos);
  EXPECT_EQ(StoredCount(), 1);

  const auto about = Get(Port(), "/ktw/plimo/aboutrank.html");
  EXPECT_EQ(about.status, 200);
  EXPECT_NE(about.body.find("What is sent"), std::string::npos);

  // The log is read only after Stop, so the server has finished writing it.
  EXPECT_EQ(server_->Stop(), 0) << "SIGTERM ends it cleanly";
  const std::string log = ReadFile(Log());
  // Four POSTs: Submit for first, again and tampered, plus one PostForm. The two GETs come from
  // Page() and aboutrank.html.
  EXPECT_EQ(Occurrences(log, " POST /ktw/regscore.cgi "), 4u) << log;
  EXPECT_EQ(Occurrences(log, " GET /ktw/plimo/"), 2u) << log;
}

// As the game's own dialog lets them through: blanks for name and mail, and the same score again
// with the other upside-down digit (which no check digit covers).
TEST_P(Rankd, BlankNameAndMailAreTakenAndTheUpsideDownDigitMakesNoSecondScore) {
  online::ScoreForm blank = Form("BLANK1", 58000);
  blank.name = "   ";
  blank.mail = "\x81\x40";  // a full-width blank
  const std::string taken = Submit(Body(blank));
  EXPECT_EQ(taken.substr(0, 3), "00 ") << taken;

  online::ScoreForm flipped = Form("BLANK1", 58000);
  // The same time and completion with the flag set to true gives a different code, yet the server
  // answers "00 " with "registered before" and keeps one score.
  flipped.code = online::FormatScoreCode(58000, {2025, 6, 1, 20, 15, 30}, true, 3);
  ASSERT_NE(flipped.code, blank.code);
  const std::string repeat = Submit(Body(flipped));
  EXPECT_EQ(repeat.substr(0, 3), "00 ") << repeat;
  EXPECT_NE(repeat.find("registered before"), std::string::npos) << repeat;
  EXPECT_EQ(StoredCount(), 1);

  const std::string page = Page();
  // A name of spaces only shows as a dash on the live page, just as RenderRankingPage does.
  EXPECT_NE(page.find("<td class=\"name\">-</td><td class=\"time\">00'58.00</td>"), std::string::npos) << page;
  EXPECT_EQ(page.find("p@example.org"), std::string::npos) << "no mail address on the page";
}

TEST_P(Rankd, HostileTextsAreEscapedOnThePage) {
  online::ScoreForm f = Form("XSS001", 61000);
  f.name = "<script>alert(1)</script>";
  f.comment = "\"><img src=x onerror=alert(2)> & \x83\x41";
  f.homePage = "javascript:alert(3)";
  ASSERT_TRUE(Accepted(Submit(Body(f))));
  online::ScoreForm g = Form("XSS002", 62000);
  // A quote inside an http address still makes a link, but it is escaped as &quot; within href, so
  // no new attribute can start.
  g.homePage = "http://x.org/\"onmouseover=\"alert(4)";
  ASSERT_TRUE(Accepted(Submit(Body(g))));
  online::ScoreForm h = Form("LINK01", 63000);
  h.homePage = "https://example.org/~me";
  ASSERT_TRUE(Accepted(Submit(Body(h))));

  const std::string page = Page();
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("onmouseover=\""), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << page;
  EXPECT_NE(page.find("&quot;&gt;&lt;img src=x onerror=alert(2)&gt; &amp; \xE3\x82\xA2"), std::string::npos);
  EXPECT_EQ(page.find("href=\"javascript"), std::string::npos) << "only http and https become links";
  // A javascript: address appears as plain text in its cell, not as a link.
  EXPECT_NE(page.find("<td class=\"home\">javascript:alert(3)</td>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"https://example.org/~me\" rel=\"nofollow\">"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"http://x.org/&quot;onmouseover=&quot;alert(4)\" rel=\"nofollow\">"),
            std::string::npos);
}

TEST_P(Rankd, FortyConcurrentSubmissionsAreAllStored) {
  constexpr int kPlayers = 40;
  std::atomic<int> accepted{0};
  std::vector<std::string> replies(kPlayers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kPlayers; ++i) {
    threads.emplace_back([&, i] {
      char id[8];
      std::snprintf(id, sizeof id, "CC%04d", i);
      // Each thread writes only its own slot of `replies`, and the count is atomic, so no lock is
      // needed. Ids run CC0000 to CC0039 and times step by 97 ms: i = 39 gives 40000 + 3783 =
      // 43783 ms.
      replies[i] = Send(server_->Address(), Body(Form(id, 40000u + static_cast<uint32_t>(i) * 97))).serverReply;
      if (Accepted(replies[i])) ++accepted;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(accepted, kPlayers) << replies[0];
  EXPECT_NE(Page().find("40 scores registered"), std::string::npos);
  EXPECT_EQ(StoredCount(), kPlayers);
}

TEST_P(Rankd, OversizedAndMalformedRequestsAreRefusedWhileServingGoesOn) {
  // A body announced far above the limit is refused from its header, without waiting for it.
  const auto huge = RawExchange(Port(),
                                "POST /ktw/regscore.cgi HTTP/1.0\r\nContent-Length: 104857600\r\n\r\n" +
                                    std::string(1000, 'x'));
  // Only 1000 of the 104857600 announced bytes are sent; the 413 with reply code "18 " must come
  // anyway.
  EXPECT_EQ(huge.status, 413);
  EXPECT_EQ(huge.body.substr(0, 3), "18 ");

  struct Case {
    const char* what;
    std::string request;
    int status;
    std::string replyStart;
  };
  const std::string good = Body(Form("GOOD01", 50000));
  const std::string broken = good + "&comment=%Z9";
  // The first request is exactly 16385 bytes: good, plus "&x=", plus 16385 - good.size() - 3 x's,
  // one byte over 16 KiB.
  const Case cases[] = {
      {"body just over 16 KiB", "POST /ktw/regscore.cgi HTTP/1.0\r\nContent-Length: 16385\r\n\r\n" +
                                     good + "&x=" + std::string(16385 - good.size() - 3, 'x'),
       413, "18 "},
      {"form of junk", "POST /ktw/regscore.cgi HTTP/1.0\r\nContent-Length: 9\r\n\r\n\x01\x02=&&==&=", 400, "12 "},
      {"broken percent escape", "POST /ktw/regscore.cgi HTTP/1.0\r\nContent-Length: " +
                                    std::to_string(broken.size()) + "\r\n\r\n" + broken,
       400, "12 "},
      {"no request line", "\r\n\r\n", 400, ""},
      {"garbage request line", "HELLO\r\n\r\n", 400, ""},
      {"a GET of the form handler", "GET /ktw/regscore.cgi HTTP/1.0\r\n\r\n", 404, ""},
      {"a POST elsewhere", "POST /ktw/other.cgi HTTP/1.0\r\nContent-Length: 3\r\n\r\na=b", 404, "Not found."},
      {"another page", "GET /ktw/plimo/index.html HTTP/1.0\r\n\r\n", 404, ""},
      {"a path above", "GET /ktw/plimo/../../etc/passwd HTTP/1.0\r\n\r\n", 404, ""},
  };
  for (const Case& c : cases) {
    const auto reply = RawExchange(Port(), c.request);
    EXPECT_EQ(reply.status, c.status) << c.what;
    // An empty replyStart makes the prefix check always pass, so only the status is checked; every
    // reply must also fail to read as accepted.
    EXPECT_EQ(reply.body.substr(0, c.replyStart.size()), c.replyStart) << c.what << ": " << reply.body;
    EXPECT_FALSE(Accepted(reply.body)) << c.what << ": no refusal may read as accepted";
  }
  // A client that sends half a body and goes away does not stop the others.
  {
    // Announces 500 bytes, sends 6 and closes; the Submit after this block shows that serving goes
    // on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string half = "POST /ktw/regscore.cgi HTTP/1.0\r\nContent-Length: 500\r\n\r\nhush=1";
    ASSERT_GT(::send(fd, half.data(), half.size(), MSG_NOSIGNAL), 0);
    ::close(fd);
  }

  // `good` counts as new here: no case above sent it on its own, so exactly one score is stored.
  EXPECT_TRUE(Accepted(Submit(good)));
  EXPECT_EQ(StoredCount(), 1);
}

// After Stop nothing listens on the address, and the test pins the exact pair of numbers the game
// shows in its error text.
TEST_P(Rankd, AStoppedServerGivesTheGameItsConnectError) {
  const std::string address = server_->Address();
  ASSERT_EQ(server_->Stop(), 0);
  const online::ExchangeOutcome out = Send(address, Body(Form("LATE01", 50000)));
  EXPECT_FALSE(out.replyReceived);
  EXPECT_EQ(online::FormatInternetError("Internet error ( %d - %d )", out.result, out.inetError),
            "Internet error ( 2 - 12029 )");
}

// Each Rankd test runs once for each name that StorageBackends returns, and BackendName names each
// instance.
INSTANTIATE_TEST_SUITE_P(Storages, Rankd, ::testing::ValuesIn(plimo::testing::StorageBackends()),
                         plimo::testing::BackendName);

// Each set must end the program with exit status 2: a listen address with no port or no host, a
// port above 65535, an unknown option, zero threads, and a database in a folder that does not
// exist. The shell runs the program and discards its output.
TEST(RankdCommandLine, RefusesBadArgumentsAndAnUnusableDatabase) {
  ScratchDir dir;
  for (const std::string& args : std::vector<std::string>{"--listen 127.0.0.1", "--listen :80", "--listen 127.0.0.1:99999", "--frob",
                                 "--threads 0", "--db " + dir.Path("no/such/folder/r.sqlite3")}) {
    const std::string command = std::string("'") + PLIMO_RANKD_PATH + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
  }
}

}  // namespace
}  // namespace plimo::server
