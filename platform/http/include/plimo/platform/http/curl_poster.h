// HttpPoster on libcurl.
#pragma once

#include <cstdint>

#include "plimo/platform/http_post.h"

namespace plimo::platform::http {

class CurlHttpPoster final : public HttpPoster {
 public:
  HttpPostResult Post(const HttpPostRequest& request) override;
};

// The internet error number for a libcurl result code (CURLcode); 0 for success.
uint32_t InternetErrorFromCurl(int curlCode);

}  // namespace plimo::platform::http
