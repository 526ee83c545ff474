#include "plimo/platform/http/curl_poster.h"

#include <memory>

#include "curl_library.h"

namespace plimo::platform::http {
namespace {

struct ErrorMapping {
  curl::Code curl;
  uint32_t internet;
};

constexpr ErrorMapping kErrorTable[] = {
    {curl::kUnsupportedProtocol, kInternetUnrecognizedScheme},
    {curl::kFailedInit, kInternetOutOfHandles},
    {curl::kUrlMalformat, kInternetInvalidUrl},
    {curl::kCouldntResolveProxy, kInternetNameNotResolved},
    {curl::kCouldntResolveHost, kInternetNameNotResolved},
    {curl::kCouldntConnect, kInternetCannotConnect},
    {curl::kWeirdServerReply, kHttpInvalidServerResponse},
    {curl::kHttp2, kHttpInvalidServerResponse},
    {curl::kPartialFile, kInternetConnectionAborted},
    {curl::kOutOfMemory, kInternetInternalError},
    {curl::kOperationTimedout, kInternetTimeout},
    {curl::kAbortedByCallback, kInternetOperationCancelled},
    {curl::kGotNothing, kHttpInvalidServerResponse},
    {curl::kSslConnectError, kInternetSecurityChannelError},
    {curl::kSendError, kInternetConnectionAborted},
    {curl::kRecvError, kInternetConnectionReset},
};

// Keeps at most limit bytes; a full buffer stops the transfer, since nothing more is read.
struct ReplySink {
  std::string* reply;
  size_t limit;
  bool full = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<ReplySink*>(user);
  const size_t bytes = size * count;
  const size_t room = sink.limit - sink.reply->size();
  sink.reply->append(data, bytes < room ? bytes : room);
  if (sink.reply->size() < sink.limit) return bytes;
  sink.full = true;
  return 0;  // ends the transfer with a write error, which the caller takes as success
}

}  // namespace

uint32_t InternetErrorFromCurl(int curlCode) {
  if (curlCode == curl::kOk) return 0;
  for (const auto& m : kErrorTable)
    if (m.curl == curlCode) return m.internet;
  return kInternetInternalError;
}

HttpPostResult CurlHttpPoster::Post(const HttpPostRequest& request) {
  HttpPostResult result;
  const CurlLoad load = LoadCurl(sonames_);
  if (load.api == nullptr) {
    result.error = load.error;
    return result;
  }
  const CurlApi& api = *load.api;
  const auto cleanup = [&api](curl::Handle* h) { api.easyCleanup(h); };
  std::unique_ptr<curl::Handle, decltype(cleanup)> handle(api.easyInit(), cleanup);
  if (!handle) {
    result.error = kInternetOutOfHandles;
    return result;
  }
  curl::Handle* h = handle.get();
  // The handler's path is taken from the server's root even when it was stored without a slash.
  const std::string url = "http://" + request.host + (request.path.starts_with('/') ? "" : "/") + request.path;
  // Headers the library would add on its own; the request carries only Host, User-Agent and
  // Content-Length besides the method line.
  const auto freeList = [&api](curl::StringList* l) { api.slistFreeAll(l); };
  std::unique_ptr<curl::StringList, decltype(freeList)> headers(nullptr, freeList);
  for (const char* remove : {"Content-Type:", "Accept:", "Expect:"}) {
    curl::StringList* more = api.slistAppend(headers.get(), remove);
    if (more == nullptr) {
      result.error = kInternetInternalError;
      return result;
    }
    headers.release();
    headers.reset(more);
  }
  ReplySink sink{&result.reply, request.replyLimit};

  const auto set = api.easySetopt;
  const curl::WriteCallback collect = Collect;
  set(h, curl::kOptUrl, url.c_str());
  set(h, curl::kOptProtocolsStr, "http");
  set(h, curl::kOptHttpVersion, curl::kHttpVersion10);
  // A bare reply without a status line is still the server's answer.
  set(h, curl::kOptHttp09Allowed, 1L);
  set(h, curl::kOptPost, 1L);
  set(h, curl::kOptPostFields, request.body.data());
  set(h, curl::kOptPostFieldSizeLarge, static_cast<curl::OffT>(request.body.size()));
  set(h, curl::kOptHttpHeader, headers.get());
  set(h, curl::kOptUserAgent, request.userAgent.c_str());
  set(h, curl::kOptConnectTimeoutMs, static_cast<long>(request.connectTimeoutMs));
  set(h, curl::kOptTimeoutMs, static_cast<long>(request.totalTimeoutMs));
  set(h, curl::kOptNoSignal, 1L);  // runs off the window's thread
  set(h, curl::kOptWriteFunction, collect);
  set(h, curl::kOptWriteData, static_cast<void*>(&sink));

  const curl::Code code = api.easyPerform(h);
  if (code == curl::kWriteError && sink.full) return result;
  result.error = InternetErrorFromCurl(code);
  if (result.error != 0) result.reply.clear();
  return result;
}

}  // namespace plimo::platform::http
