#include "plimo/platform/http/curl_poster.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace plimo::platform::http {
namespace {

struct ErrorMapping {
  CURLcode curl;
  uint32_t internet;
};

constexpr ErrorMapping kErrorTable[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, kInternetUnrecognizedScheme},
    {CURLE_FAILED_INIT, kInternetOutOfHandles},
    {CURLE_URL_MALFORMAT, kInternetInvalidUrl},
    {CURLE_COULDNT_RESOLVE_PROXY, kInternetNameNotResolved},
    {CURLE_COULDNT_RESOLVE_HOST, kInternetNameNotResolved},
    {CURLE_COULDNT_CONNECT, kInternetCannotConnect},
    {CURLE_WEIRD_SERVER_REPLY, kHttpInvalidServerResponse},
    {CURLE_HTTP2, kHttpInvalidServerResponse},
    {CURLE_PARTIAL_FILE, kInternetConnectionAborted},
    {CURLE_OUT_OF_MEMORY, kInternetInternalError},
    {CURLE_OPERATION_TIMEDOUT, kInternetTimeout},
    {CURLE_ABORTED_BY_CALLBACK, kInternetOperationCancelled},
    {CURLE_GOT_NOTHING, kHttpInvalidServerResponse},
    {CURLE_SSL_CONNECT_ERROR, kInternetSecurityChannelError},
    {CURLE_SEND_ERROR, kInternetConnectionAborted},
    {CURLE_RECV_ERROR, kInternetConnectionReset},
};

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

struct CurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

uint32_t InternetErrorFromCurl(int curlCode) {
  if (curlCode == CURLE_OK) return 0;
  for (const auto& m : kErrorTable)
    if (m.curl == curlCode) return m.internet;
  return kInternetInternalError;
}

HttpPostResult CurlHttpPoster::Post(const HttpPostRequest& request) {
  GlobalInitOnce();
  HttpPostResult result;
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) {
    result.error = kInternetOutOfHandles;
    return result;
  }
  CURL* h = handle.get();
  // The handler's path is taken from the server's root even when it was stored without a slash.
  const std::string url = "http://" + request.host + (request.path.starts_with('/') ? "" : "/") + request.path;
  // Headers the library would add on its own; the request carries only Host, User-Agent and
  // Content-Length besides the method line.
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const char* remove : {"Content-Type:", "Accept:", "Expect:"}) {
    curl_slist* more = curl_slist_append(headers.get(), remove);
    if (more == nullptr) {
      result.error = kInternetInternalError;
      return result;
    }
    headers.release();
    headers.reset(more);
  }
  ReplySink sink{&result.reply, request.replyLimit};

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  // A bare reply without a status line is still the server's answer.
  curl_easy_setopt(h, CURLOPT_HTTP09_ALLOWED, 1L);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeoutMs));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // runs off the window's thread
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_WRITE_ERROR && sink.full) return result;
  result.error = InternetErrorFromCurl(code);
  if (result.error != 0) result.reply.clear();
  return result;
}

}  // namespace plimo::platform::http
