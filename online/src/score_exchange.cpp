/*
 * Sends a score form to the ranking server, turns the result into an ExchangeOutcome and formats
 * the texts shown about the exchange. SendScoreForm passes the body to a platform::HttpPoster. A
 * transport error becomes result 2 with its number. Otherwise the reply is kept after being cut to
 * kReplyLimit and at its first NUL byte. Fill substitutes printf-style placeholders by plain text
 * search, for the error and server messages.
 */
#include "plimo/online/score_exchange.h"

namespace plimo::online {

ExchangeOutcome SendScoreForm(std::string_view body, std::string_view serverName, std::string_view cgiName,
                              std::string_view agent, platform::HttpPoster& poster) {
  platform::HttpPostRequest request;
  request.host = serverName;
  request.path = cgiName;
  request.body = body;
  request.userAgent = agent;
  request.replyLimit = kReplyLimit;
  platform::HttpPostResult posted = poster.Post(request);

  ExchangeOutcome outcome;
  if (posted.error != 0) {
    outcome.result = 2;
    outcome.inetError = static_cast<int32_t>(posted.error);
    return outcome;
  }
  std::string& reply = posted.reply;
  if (reply.size() > kReplyLimit) reply.resize(kReplyLimit);
  // A NUL byte ends the reply as text, so nothing after it is kept.
  if (const size_t zero = reply.find('\0'); zero != std::string::npos) reply.resize(zero);
  outcome.replyReceived = true;
  outcome.serverReply = std::move(reply);
  return outcome;
}

std::string WorldRankPageUrl(std::string_view serverName) {
  return "http://" + std::string(serverName) + "/ktw/plimo/";
}

std::string AboutRankPageUrl(std::string_view serverName) {
  return "http://" + std::string(serverName) + "/ktw/plimo/aboutrank.html";
}

namespace {

// Replaces the first N occurrences of placeholder in format, in order, by the N texts.
template <size_t N>
std::string Fill(std::string_view format, std::string_view placeholder, const std::string_view (&texts)[N]) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (next < N && format.substr(i, placeholder.size()) == placeholder) {
      out += texts[next++];
      // Skips the rest of the placeholder; the loop's own increment then moves past its last
      // character.
      i += placeholder.size() - 1;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

std::string FormatInternetError(std::string_view format, int result, int32_t error) {
  const std::string a = std::to_string(result);
  const std::string b = std::to_string(error);
  const std::string_view texts[] = {a, b};
  // With "Error %d (%d)", result 2 and error 7, the text is "Error 2 (7)"; a third %d would stay
  // as written.
  return Fill(format, "%d", texts);
}

std::string FormatServerMessage(std::string_view format, std::string_view reply) {
  const std::string_view texts[] = {reply};
  // A "%s" inside the reply is copied literally, because only the format is scanned.
  return Fill(format, "%s", texts);
}

}  // namespace plimo::online
