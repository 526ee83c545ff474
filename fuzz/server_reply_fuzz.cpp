// The ranking server's reply as the game reads it: whatever comes back, the kept reply is at most
// the reply limit, ends before the first zero byte, and the message built from it is safe to show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/http_post.h"

namespace {

class ReplyPoster final : public plimo::platform::HttpPoster {
 public:
  explicit ReplyPoster(std::string reply) : reply_(std::move(reply)) {}
  plimo::platform::HttpPostResult Post(const plimo::platform::HttpPostRequest& request) override {
    // A real poster never keeps more than the limit; a server may send anything up to it.
    return {0, reply_.substr(0, request.replyLimit)};
  }

 private:
  std::string reply_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  ReplyPoster poster(raw);
  const auto outcome = plimo::online::SendScoreForm("hush=1", "127.0.0.1:9", "/ktw/regscore.cgi", "plimo", poster);
  FUZZ_CHECK(outcome.result == 0 && outcome.replyReceived);
  FUZZ_CHECK(outcome.serverReply.size() <= plimo::online::kReplyLimit);
  FUZZ_CHECK(outcome.serverReply.find('\0') == std::string::npos);
  FUZZ_CHECK(raw.compare(0, outcome.serverReply.size(), outcome.serverReply) == 0);
  const bool accepted = plimo::online::IsAcceptedReply(outcome.serverReply);
  FUZZ_CHECK(accepted == (outcome.serverReply.size() >= 3 && outcome.serverReply[1] == '0'));
  // The reply also serves as a message format of a damaged language library.
  (void)plimo::online::FormatServerMessage(outcome.serverReply, outcome.serverReply);
  (void)plimo::online::FormatInternetError(outcome.serverReply, 2, 12029);
  return 0;
}
