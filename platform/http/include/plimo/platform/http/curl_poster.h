// HttpPoster on libcurl, which is opened at the first exchange rather than linked: see curl_library.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plimo/platform/http_post.h"

namespace plimo::platform::http {

// The sonames tried in turn: the OpenSSL build, then the GnuTLS build of the same interface.
inline const std::vector<std::string> kCurlSonames = {"libcurl.so.4", "libcurl-gnutls.so.4"};

class CurlHttpPoster final : public HttpPoster {
 public:
  // Tests name a library that does not exist to see what a machine without libcurl does.
  explicit CurlHttpPoster(std::vector<std::string> sonames = kCurlSonames) : sonames_(std::move(sonames)) {}

  // Without a usable library the exchange fails with 126 (not installed), 127 (a function is
  // missing) or 1114 (it did not initialise).
  HttpPostResult Post(const HttpPostRequest& request) override;

 private:
  std::vector<std::string> sonames_;
};

// The internet error number for a libcurl result code (CURLcode); 0 for success.
uint32_t InternetErrorFromCurl(int curlCode);

}  // namespace plimo::platform::http
