// Sending a score form to the ranking server and what came back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plimo/platform/http_post.h"

namespace plimo::online {

// The reply is one read of at most this many bytes.
inline constexpr size_t kReplyLimit = 1024;

struct ExchangeOutcome {
  int result = 0;              // 0 when the exchange went through, 2 when it failed
  bool replyReceived = false;
  std::string serverReply;     // up to the first zero byte
  int32_t inetError = 0;       // the internet error number of a failure
};

// One POST of body to http://serverName cgiName (serverName may end in ":port"), as agent.
ExchangeOutcome SendScoreForm(std::string_view body, std::string_view serverName, std::string_view cgiName,
                              std::string_view agent, platform::HttpPoster& poster);

// The ranking's web pages, served by the ranking server's host.
std::string WorldRankPageUrl(std::string_view serverName);
std::string AboutRankPageUrl(std::string_view serverName);

// Message texts of the exchange, filled safely whatever the text (it may come from a language
// library): the first two "%d" take result and error, the first "%s" the reply; any other
// "%" sequence is kept as it stands.
std::string FormatInternetError(std::string_view format, int result, int32_t error);
std::string FormatServerMessage(std::string_view format, std::string_view reply);

}  // namespace plimo::online
