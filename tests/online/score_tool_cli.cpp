// plimo-tool score: codes, decoding, form bodies in the locale's code page, and sending to a server.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "loopback_server.h"
#include "../tool_run.h"

namespace {

using plimo::testing::LoopbackServer;

using plimo::testing::ToolRun;

// locale: the value of LC_ALL for the run.
ToolRun Tool(const std::string& args, const std::string& locale = "C") {
  // Runs the tool under env so LC_ALL picks the locale, and with it the code page the form is
  // encoded in: C gives 1252 and ja_JP.UTF-8 gives 932, as the messages below state.
  return plimo::testing::RunTool(PLIMO_TOOL_PATH, args, "env LC_ALL=" + locale);
}

constexpr char kCode[] = "434715827272666218520248";  // 75432 ms on 2009/03/07 14:05:09, digit 4
const std::string kForm = std::string("--code ") + kCode + " --sex F --id AB12YZ --name 'Tom  &  Jerry' --mail a@b.c";

// An empty out means only the status is compared.
struct Case {
  const char* what;
  std::string args;
  std::string locale;
  int status;
  std::string out;
};

// Status 0 is success, 1 a refusal of the content (a damaged code, a character the code page
// cannot keep), and 2 a usage error or an input the code cannot hold. The upside-down flag changes
// only position 20, and dates must be zero-padded. The comment ア reaches the form as the 932 bytes
// 0x83 0x41, while the double-byte name タロウ is refused in the same code page.
TEST(ScoreTool, Commands) {
  const Case cases[] = {
      {"code", "score code --time 75432 --date '2009/03/07 14:05:09' --digit 4", "C", 0, std::string(kCode) + "\n"},
      {"code upside down", "score code --time 75432 --date '2009/03/07 14:05:09' --digit 4 --upside-down", "C", 0,
       "434715827272666218521248\n"},
      {"code of a time too long", "score code --time 600000 --date '2009/03/07 14:05:09' --digit 4", "C", 2, ""},
      {"code of a date not in the calendar", "score code --time 1 --date '2009/02/29 14:05:09' --digit 4", "C", 2, ""},
      {"code with a loose date", "score code --time 1 --date '2009/3/7 14:05:09' --digit 4", "C", 2, ""},
      {"decode", std::string("score decode ") + kCode, "C", 0,
       "time 75432 ms (01'15.432)\ncompleted 2009/03/07 14:05:09\nupside down no\nrandom digit 4\n"},
      {"decode a damaged code", "score decode 434715827272666218520249", "C", 1,
       "plimo-tool score decode: not a valid score code: not 24 digits, a check digit wrong, or a field out of range\n"},
      {"form", "score form " + kForm, "C", 0,
       std::string("hush=") + kCode +
           "&sex=F&score=AB12YZ&ver=V2.12&engname=Tom%26nbsp%3B%26amp%3B%26nbsp%3BJerry&mailto=a%40b%2Ec\n"},
      {"form with a Japanese comment", "score form " + kForm + " --comment 'ア'", "ja_JP.UTF-8", 0,
       std::string("hush=") + kCode +
           "&sex=F&score=AB12YZ&ver=V2.12&engname=Tom%26nbsp%3B%26amp%3B%26nbsp%3BJerry&comment=%83%41"
           "&mailto=a%40b%2Ec\n"},
      {"Japanese comment outside the Japanese code page", "score form " + kForm + " --comment 'ア'", "C", 1,
       "plimo-tool score form: Contains invalid character.: --comment has ア, which code page 1252 cannot keep\n"},
      // Page 932 takes the yen sign one way only: it would reach the server as a backslash.
      {"name with a yen sign", std::string("score form --code ") + kCode + " --sex M --id A1 --name 'Yen¥' --mail m",
       "ja_JP.UTF-8", 1,
       "plimo-tool score form: Contains invalid character.: --name has ¥, which code page 932 cannot keep\n"},
      {"Polish name", std::string("score form --code ") + kCode + " --sex M --id A1 --name 'Łukasz Żółw' --mail m",
       "C", 1, "plimo-tool score form: Contains invalid character.: --name has Ł Ż ł, which code page 1252 cannot keep\n"},
      {"mail and comment with one-way characters", "score form " + kForm + " --comment 'a〜b' --mail '¬@x'",
       "ja_JP.UTF-8", 1,
       "plimo-tool score form: Contains invalid character.: --comment has 〜, which code page 932 cannot keep\n"},
      {"double-byte name", std::string("score form --code ") + kCode + " --sex M --id A1 --name 'タロウ' --mail m",
       "ja_JP.UTF-8", 1,
       "plimo-tool score form: Contains invalid character.: --name has a character the game does not send in code "
       "page 932\n"},
      {"home page with a tab", "score form " + kForm + " --homepage \"$(printf 'a\\tb')\"", "C", 1,
       "plimo-tool score form: Contains invalid character.: --homepage has a character the game does not send in "
       "code page 1252\n"},
      {"empty mail", std::string("score form --code ") + kCode + " --sex M --id A1 --name n --mail ''", "C", 2,
       "plimo-tool score form: --mail must not be empty (see 'plimo-tool score form --help')\n"},
      {"a long time as Male", "score form --code 434715827272666218520248 --sex M --id A1 --name n --mail m", "C",
       0, std::string("hush=") + kCode + "&sex=M&score=A1&ver=V2.12&engname=n&mailto=m\n"},
      {"code with a separator", "score form --code '1&x=2' --sex M --id A1 --name n --mail m", "C", 2,
       "plimo-tool score form: --code wants digits (see 'plimo-tool score form --help')\n"},
      {"id in small letters", "score form --code 1 --sex M --id ab --name n --mail m", "C", 2,
       "plimo-tool score form: --id wants letters A-Z and digits (see 'plimo-tool score form --help')\n"},
      {"form without an id", "score form --code 1 --sex M --name n --mail m", "C", 2,
       "plimo-tool score form: --id is missing (see 'plimo-tool score form --help')\n"},
      {"send without a server", "score send " + kForm, "C", 2,
       "plimo-tool score send: --server is missing (see 'plimo-tool score send --help')\n"},
      {"send to a path not from the root", "score send --server h --cgi x.cgi " + kForm, "C", 2,
       "plimo-tool score send: --cgi wants a path from the root (see 'plimo-tool score send --help')\n"},
      {"code without a digit", "score code --time 1 --date '2009/03/07 14:05:09'", "C", 2,
       "plimo-tool score code: --digit is missing (see 'plimo-tool score code --help')\n"},
      {"code with a time that is no number", "score code --time 1.5 --date '2009/03/07 14:05:09' --digit 1", "C", 2,
       "plimo-tool score code: --time wants milliseconds, not '1.5' (see 'plimo-tool score code --help')\n"},
      {"decode without a code", "score decode", "C", 2,
       "plimo-tool score decode: CODE is missing (see 'plimo-tool score decode --help')\n"},
      {"an unknown subcommand", "score upload", "C", 2,
       "plimo-tool score: unknown subcommand 'upload' (see 'plimo-tool score --help')\n"},
      {"no subcommand", "score", "C", 2,
       "plimo-tool score: a subcommand is missing: code, decode, form, send or load (see 'plimo-tool score --help')\n"},
      {"the version", "--version", "C", 0, "plimo-tool (Plimo) 2.13.0\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.args, c.locale);
    // The tool's output is printed with a failed status so the mismatch shows what the tool said.
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out;
    if (!c.out.empty()) {
      EXPECT_EQ(run.out, c.out) << c.what;
    }
  }
}

TEST(ScoreTool, HelpNamesEverySubcommand) {
  const ToolRun help = Tool("score --help");
  EXPECT_EQ(help.status, 0);
  for (const char* sub : {"code", "decode", "form", "send", "load"}) {
    // The trailing space keeps a subcommand name from matching a longer word on a usage line.
    EXPECT_NE(help.out.find(std::string("usage: plimo-tool score ") + sub + " "), std::string::npos) << sub << " in\n" << help.out;
  }
}

// The time comes from the code itself; 25000 ms is below 30 s, so only sex O is accepted.
TEST(ScoreTool, ShortTimeNeedsTheSexOther) {
  const ToolRun code = Tool("score code --time 25000 --date '2020/01/02 03:04:05' --digit 1");
  ASSERT_EQ(code.status, 0) << code.out;
  // The first 24 characters are the code, without the newline the tool prints.
  const std::string shortCode = code.out.substr(0, 24);
  const ToolRun male = Tool("score form --code " + shortCode + " --sex M --id A1 --name n --mail m");
  EXPECT_EQ(male.status, 2);
  EXPECT_EQ(male.out,
            "plimo-tool score form: Invalid sex. (Impossible time for that sex): a time below 30 s is sent only with "
            "--sex O\n");
  EXPECT_EQ(Tool("score form --code " + shortCode + " --sex O --id A1 --name n --mail m").status, 0);
}

TEST(ScoreTool, SendPostsTheFormAndReportsTheReply) {
  const ToolRun form = Tool("score form " + kForm);
  ASSERT_EQ(form.status, 0);
  // The form body without its trailing newline is what send must post.
  const std::string body = form.out.substr(0, form.out.size() - 1);

  struct SendCase {
    const char* reply;
    int status;
  };
  // The tool prints the reply either way, and the status follows IsAcceptedReply: "00" passes,
  // "12" has a second byte that is not '0', and "0" is too short.
  for (const SendCase& c : {SendCase{"00 Registered", 0}, SendCase{"12 Bad code", 1}, SendCase{"0", 1}}) {
    // The server answers one request with a bare HTTP/1.0 200 header and the reply as the body.
    LoopbackServer server(std::string("HTTP/1.0 200 OK\r\n\r\n") + c.reply);
    const ToolRun run = Tool("score send --server " + server.Host() + " --cgi /rank/post.cgi " + kForm);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(run.out, std::string(c.reply) + "\n");
    const std::string request = server.Request();
    // The request line carries the --cgi path and HTTP/1.0, and the body after the blank line is
    // the form.
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /rank/post.cgi HTTP/1.0");
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), body);
  }
}

TEST(ScoreTool, SendToAClosedPortFailsWithTheInternetError) {
  std::string host;
  {
    LoopbackServer gone("");  // its port has no listener once it is destroyed
    host = gone.Host();
    // Let the server's one connection happen, so it can be destroyed at once.
    Tool("score send --server " + host + " " + kForm);
  }
  // The port now has no listener, which the tool reports as result 2 and error 12029, as in
  // SendScoreForm's failure case.
  const ToolRun run = Tool("score send --server " + host + " " + kForm);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "plimo-tool score send: Internet error ( 2 - 12029 ): nothing answers at " + host + "\n");
}

}  // namespace
