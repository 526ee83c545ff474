// libcurl opened on first use: the game maps it, and the many libraries behind it, only when an
// exchange begins, and a machine without it loses the exchange, not the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "curl_abi.h"

namespace plimo::platform::http {

struct CurlApi {
  curl::EasyInitFn easyInit = nullptr;
  curl::EasySetoptFn easySetopt = nullptr;
  curl::EasyPerformFn easyPerform = nullptr;
  curl::EasyCleanupFn easyCleanup = nullptr;
  curl::SlistAppendFn slistAppend = nullptr;
  curl::SlistFreeAllFn slistFreeAll = nullptr;
};

struct CurlLoad {
  const CurlApi* api = nullptr;  // valid for the rest of the process
  uint32_t error = 0;            // when api is null: 126 no such library, 127 a function is missing
};

// The first of the sonames that opens and has every function the poster needs, initialised once.
// A library once opened stays open: its TLS back end does not survive being unloaded. Thread-safe.
CurlLoad LoadCurl(const std::vector<std::string>& sonames);

}  // namespace plimo::platform::http
