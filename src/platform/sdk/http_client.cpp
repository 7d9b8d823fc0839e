// The browser build reads URLs with the browser's fetch (remote_source.cpp).
#ifndef __EMSCRIPTEN__
#include "platform/sdk/http_client.h"

#include <dlfcn.h>

#include <mutex>

namespace QV::Sdk {

namespace {

struct Loaded {
  HttpClient api{};
  bool ok = false;
  std::string why;
};

template <typename F>
bool Bind(void* lib, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out) why = std::string("the HTTP client library has no ") + name;
  return out != nullptr;
}

Loaded Load() {
  Loaded l;
  // Kept loaded for the rest of the process: its threads and handles may outlive any owner.
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    l.why = std::string("the HTTP client library cannot be loaded: ") + (e ? e : "libcurl.so.4");
    return l;
  }
  CURLcode (*globalInit)(long) = nullptr;
  HttpClient& a = l.api;
  if (!Bind(lib, "curl_global_init", globalInit, l.why) || !Bind(lib, "curl_easy_init", a.easyInit, l.why) ||
      !Bind(lib, "curl_easy_setopt", a.easySetopt, l.why) || !Bind(lib, "curl_easy_perform", a.easyPerform, l.why) ||
      !Bind(lib, "curl_easy_getinfo", a.easyGetinfo, l.why) || !Bind(lib, "curl_easy_cleanup", a.easyCleanup, l.why) ||
      !Bind(lib, "curl_easy_strerror", a.easyStrerror, l.why))
    return l;
  if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.why = "the HTTP client cannot start";
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

const HttpClient* LoadHttpClient(std::string* why) {
  static std::once_flag once;
  static Loaded* loaded = nullptr;
  std::call_once(once, [] { loaded = new Loaded(Load()); });
  if (!loaded->ok && why) *why = loaded->why;
  return loaded->ok ? &loaded->api : nullptr;
}

}  // namespace QV::Sdk
#endif  // __EMSCRIPTEN__
