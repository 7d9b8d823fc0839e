#include "platform/sdk/remote_source.h"

#ifndef __EMSCRIPTEN__  // the browser build reads URLs with the browser's fetch
#include <curl/curl.h>
#endif

#include <filesystem>

#include "platform/core/format.h"
#include "platform/core/json_text.h"
#include "platform/sdk/http_client.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#endif

namespace QV::Sdk {

namespace {

// A remote document is small; anything far larger is not ours.
constexpr size_t kMaxBody = JsonText::kMaxBytes;

#ifdef __EMSCRIPTEN__
// The browser's fetch runs on the page's thread and answers there, into the request's
// record; the worker that asked waits for it, checking the cancel flag as it waits.
struct WebRequest {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  int status = 0;  // HTTP status; 0: no answer (a network error, the why says)
  std::string body, why;
};

std::mutex g_requestsMutex;
std::map<int, std::shared_ptr<WebRequest>> g_requests;
int g_nextRequest = 1;

}  // namespace
}  // namespace QV::Sdk

// The page's side (web/library.js): starts the fetch; its answer comes back in
// pz_fetch_done, which takes data and why (malloc'ed there, or null).
extern "C" void pz_fetch_start(int id, const char* url, int limit, int timeoutMs);

// Called by the page's script with the answer.
extern "C" EMSCRIPTEN_KEEPALIVE void pz_fetch_done(int id, int status, char* data, int size, char* why) {
  std::shared_ptr<QV::Sdk::WebRequest> r;
  {
    std::lock_guard lock(QV::Sdk::g_requestsMutex);
    auto it = QV::Sdk::g_requests.find(id);
    if (it != QV::Sdk::g_requests.end()) {
      r = it->second;
      QV::Sdk::g_requests.erase(it);
    }
  }
  if (r) {
    std::lock_guard lock(r->m);
    r->status = status;
    if (data && size > 0) r->body.assign(data, size_t(size));
    if (why) r->why = why;
    r->done = true;
    r->cv.notify_all();
  }
  std::free(data);
  std::free(why);
}

namespace QV::Sdk {
namespace {

bool ReadUrl(const std::string& url, std::chrono::milliseconds timeout, const std::atomic<bool>& cancelled,
             std::string& body, std::string& why) {
  if (emscripten_is_main_runtime_thread()) {
    why = "the page's own thread cannot wait for an answer";
    return false;
  }
  auto r = std::make_shared<WebRequest>();
  int id = 0;
  {
    std::lock_guard lock(g_requestsMutex);
    id = g_nextRequest++;
    g_requests[id] = r;
  }
  // Runs on the page's thread and returns once the fetch is under way (the URL copied);
  // the answer comes back through pz_fetch_done.
  pz_fetch_start(id, url.c_str(), int(kMaxBody), int(timeout.count()));
  std::unique_lock lock(r->m);
  // The fetch has its own timer; this wait is longer, for a page that stalls.
  auto deadline = std::chrono::steady_clock::now() + timeout + std::chrono::seconds(1);
  while (!r->done) {
    if (cancelled.load()) {
      why = "cancelled";
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      why = Format("no answer within {0} ms", timeout.count());
      break;
    }
    r->cv.wait_for(lock, std::chrono::milliseconds(20));
  }
  if (!r->done) {
    std::lock_guard g(g_requestsMutex);
    g_requests.erase(id);
    return false;
  }
  if (r->status >= 200 && r->status < 300) {
    body = std::move(r->body);
    return true;
  }
  why = r->why.empty() ? Format("HTTP status {0}", r->status) : r->why;
  return false;
}
#else
struct Transfer {
  std::string* body;
  const std::atomic<bool>* cancelled;
  bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Tested before appending, so body never passes 1048576 bytes: with 1048000 held, a chunk of
  // 1000 is refused, while one of 576 just fits.
  if (t->body->size() + n > kMaxBody) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body->append(data, n);
  return n;
}

// A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which ReadUrl
// reports as cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

bool ReadUrl(const std::string& url, std::chrono::milliseconds timeout, const std::atomic<bool>& cancelled,
             std::string& body, std::string& why) {
  if (!StartHttpClient(&why)) return false;
  CURL* curl = curl_easy_init();
  if (!curl) {
    why = "the HTTP client cannot start";
    return false;
  }
  Transfer t{&body, &cancelled};
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout.count()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeout.count()));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  if (rc == CURLE_OK && status >= 200 && status < 300) return true;
  body.clear();
  if (rc == CURLE_OK) why = Format("HTTP status {0}", status);
  else if (t.tooLarge) why = Format("the answer is larger than {0} bytes", kMaxBody);
  else if (rc == CURLE_ABORTED_BY_CALLBACK) why = "cancelled";
  else if (rc == CURLE_OPERATION_TIMEDOUT) why = Format("no answer within {0} ms", timeout.count());
  else why = *error ? std::string(error) : std::string(curl_easy_strerror(rc));
  return false;
}

#endif  // __EMSCRIPTEN__

bool ReadLocalFile(const std::string& path, std::string& body, std::string& why) {
  // Only a regular file, and never more of it than a document can hold: a device such as
  // /dev/zero would otherwise be read until memory runs out.
  JsonText::FileRead read = JsonText::ReadFile(path);
  switch (read.status) {
    case JsonText::FileRead::Status::Ok: body = std::move(read.text); return true;
    case JsonText::FileRead::Status::Missing: why = "cannot open the file"; return false;
    default: why = read.why; return false;
  }
}

}  // namespace

bool IsUrl(const std::string& source) { return source.starts_with("http://") || source.starts_with("https://"); }

bool ReadSource(const std::string& source, std::chrono::milliseconds timeout, const std::atomic<bool>& cancelled,
                std::string& body, std::string& why) {
  body.clear();
  return IsUrl(source) ? ReadUrl(source, timeout, cancelled, body, why) : ReadLocalFile(source, body, why);
}

}  // namespace QV::Sdk
