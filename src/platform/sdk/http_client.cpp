// The browser build reads URLs with the browser's fetch (remote_source.cpp).
#ifndef __EMSCRIPTEN__
#include "platform/sdk/http_client.h"

#include <curl/curl.h>

#include <mutex>

namespace QV::Sdk {

bool StartHttpClient(std::string* why) {
  static std::once_flag once;
  static bool ok = false;
  // Never cleaned up: transfers on worker threads may outlive any owner.
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  if (!ok && why) *why = "the HTTP client cannot start";
  return ok;
}

}  // namespace QV::Sdk
#endif  // __EMSCRIPTEN__
