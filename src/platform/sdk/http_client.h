#pragma once
// The HTTP client library (private to platform/sdk), loaded when a URL is first asked for
// rather than linked: it and the TLS, Kerberos and directory libraries it brings cost
// every run megabytes of memory and the start-up their loading, and only a URL source
// needs them.
#ifndef __EMSCRIPTEN__  // the browser build reads URLs with the browser's fetch
#include <curl/curl.h>

#include <string>

namespace QV::Sdk {

struct HttpClient {
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  void (*easyCleanup)(CURL*);
  const char* (*easyStrerror)(CURLcode);
};

// Loads and sets up the library once (the first call must come before any thread uses
// it: InitNetwork makes it on the main thread). Null, with why, when it cannot be had.
const HttpClient* LoadHttpClient(std::string* why = nullptr);

}  // namespace QV::Sdk
#endif  // __EMSCRIPTEN__
