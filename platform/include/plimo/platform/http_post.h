// One HTTP form post and its reply, behind an interface: libcurl in the program, fakes in tests.
// Failures are reported with the platform's internet error numbers so messages read the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plimo::platform {

// Internet error numbers (12000-12xxx).
enum InternetError : uint32_t {
  kInternetOutOfHandles = 12001,
  kInternetTimeout = 12002,
  kInternetInternalError = 12004,
  kInternetInvalidUrl = 12005,
  kInternetUnrecognizedScheme = 12006,
  kInternetNameNotResolved = 12007,
  kInternetOperationCancelled = 12017,
  kInternetCannotConnect = 12029,
  kInternetConnectionAborted = 12030,
  kInternetConnectionReset = 12031,
  kInternetSecurityChannelError = 12157,
  kHttpInvalidServerResponse = 12152,
};

struct HttpPostRequest {
  std::string host;       // name or address, optionally with ":port"
  std::string path;       // starts with "/"
  std::string body;       // sent as it is, with no Content-Type
  std::string userAgent;
  uint32_t connectTimeoutMs = 15000;
  uint32_t totalTimeoutMs = 30000;  // the whole exchange
  size_t replyLimit = 1024;         // bytes of the reply body kept; the rest is not read
};

struct HttpPostResult {
  uint32_t error = 0;  // 0 when a reply arrived (whatever its status), else an internet error number
  std::string reply;   // the first replyLimit bytes of the reply body
};

class HttpPoster {
 public:
  virtual ~HttpPoster() = default;
  // One HTTP/1.0 POST to http://host path. Safe to call from any thread.
  virtual HttpPostResult Post(const HttpPostRequest& request) = 0;
};

}  // namespace plimo::platform
