#include "curl_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "plimo/platform/shared_library.h"
#include "plimo/platform/win_error.h"

namespace plimo::platform::http {
namespace {

using platform::LoadSymbol;

// nullptr with the reason when the library is missing or lacks a function.
std::unique_ptr<CurlApi> Open(const std::string& soname, uint32_t& error) {
  void* library = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error = kErrorModNotFound;
    return nullptr;
  }
  auto api = std::make_unique<CurlApi>();
  curl::GlobalInitFn globalInit = nullptr;
  const bool complete = LoadSymbol(library, "curl_global_init", globalInit) &&
                        LoadSymbol(library, "curl_easy_init", api->easyInit) &&
                        LoadSymbol(library, "curl_easy_setopt", api->easySetopt) &&
                        LoadSymbol(library, "curl_easy_perform", api->easyPerform) &&
                        LoadSymbol(library, "curl_easy_cleanup", api->easyCleanup) &&
                        LoadSymbol(library, "curl_slist_append", api->slistAppend) &&
                        LoadSymbol(library, "curl_slist_free_all", api->slistFreeAll);
  if (!complete) {
    dlclose(library);  // nothing of it ran yet
    error = kErrorProcNotFound;
    return nullptr;
  }
  // Not thread-safe in older releases: the caller holds the loader's lock.
  if (globalInit(curl::kGlobalDefault) != curl::kOk) {
    error = kErrorDllInitFailed;
    return nullptr;  // kept open: a half-initialised library is not unloaded
  }
  return api;
}

}  // namespace

CurlLoad LoadCurl(const std::vector<std::string>& sonames) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<CurlApi>> opened;
  const std::lock_guard<std::mutex> guard(lock);
  CurlLoad result;
  result.error = kErrorModNotFound;
  for (const std::string& soname : sonames) {
    auto& slot = opened[soname];
    if (!slot) slot = Open(soname, result.error);
    if (slot) return {slot.get(), 0};
  }
  return result;
}

}  // namespace plimo::platform::http
