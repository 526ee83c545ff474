// The part of libcurl's binary interface (soname libcurl.so.4) that the poster uses, declared from
// the library's documentation so that nothing links against libcurl: it is opened at the first
// exchange. The numbers are fixed by that interface and have not changed since it was introduced.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plimo::platform::http::curl {

struct Handle;  // CURL, opaque
struct StringList {  // struct curl_slist
  char* data;
  StringList* next;
};

using Code = int;     // CURLcode
using Option = int;   // CURLoption
using OffT = int64_t;  // curl_off_t on every 64-bit and large-file build

using GlobalInitFn = Code (*)(long flags);
using EasyInitFn = Handle* (*)();
using EasySetoptFn = Code (*)(Handle*, Option, ...);
using EasyPerformFn = Code (*)(Handle*);
using EasyCleanupFn = void (*)(Handle*);
using SlistAppendFn = StringList* (*)(StringList*, const char*);
using SlistFreeAllFn = void (*)(StringList*);
using WriteCallback = size_t (*)(char* data, size_t size, size_t count, void* user);

constexpr long kGlobalDefault = 3;  // CURL_GLOBAL_SSL | CURL_GLOBAL_WIN32

// Option numbers: a type base (long 0, pointer 10000, function 20000, curl_off_t 30000) plus an index.
constexpr Option kOptWriteData = 10001;
constexpr Option kOptUrl = 10002;
constexpr Option kOptPostFields = 10015;
constexpr Option kOptUserAgent = 10018;
constexpr Option kOptHttpHeader = 10023;
constexpr Option kOptPost = 47;
constexpr Option kOptHttpVersion = 84;
constexpr Option kOptNoSignal = 99;
constexpr Option kOptTimeoutMs = 155;
constexpr Option kOptConnectTimeoutMs = 156;
constexpr Option kOptHttp09Allowed = 285;
constexpr Option kOptProtocolsStr = 10318;
constexpr Option kOptWriteFunction = 20011;
constexpr Option kOptPostFieldSizeLarge = 30120;

constexpr long kHttpVersion10 = 1;  // CURL_HTTP_VERSION_1_0

// Result codes (CURLcode).
enum : Code {
  kOk = 0,
  kUnsupportedProtocol = 1,
  kFailedInit = 2,
  kUrlMalformat = 3,
  kCouldntResolveProxy = 5,
  kCouldntResolveHost = 6,
  kCouldntConnect = 7,
  kWeirdServerReply = 8,
  kHttp2 = 16,
  kPartialFile = 18,
  kWriteError = 23,
  kOutOfMemory = 27,
  kOperationTimedout = 28,
  kSslConnectError = 35,
  kAbortedByCallback = 42,
  kTooManyRedirects = 47,
  kGotNothing = 52,
  kSendError = 55,
  kRecvError = 56,
};

}  // namespace plimo::platform::http::curl
