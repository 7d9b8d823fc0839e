#include "platform/sdk/remote_source.h"

#include <curl/curl.h>

#include <filesystem>

#include "platform/core/format.h"
#include "platform/core/json_text.h"
#include "platform/sdk/http_client.h"

namespace QV::Sdk {

namespace {

// A remote document is small; anything far larger is not ours.
constexpr size_t kMaxBody = JsonText::kMaxBytes;

struct Transfer {
  std::string* body;
  const std::atomic<bool>* cancelled;
  bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body->size() + n > kMaxBody) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body->append(data, n);
  return n;
}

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
