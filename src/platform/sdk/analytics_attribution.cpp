/*
 * Checks tokens, holds events tracked before the start and turns accepted ones into JSON lines
 * queued on the recorder. Start and TrackEvent take mutex_ and pass events to Send, which expects
 * the lock to be held already, as does Say, because a std::mutex cannot be taken twice by one
 * thread. An event's token is checked only in Send, so a malformed one that was held is reported
 * during Start, not when it was tracked.
 */
#include "platform/sdk/analytics_attribution.h"

#include "platform/core/log.h"
#include "platform/sdk/analytics_json.h"

namespace QV::Sdk {

namespace {
bool LowerAlnum(std::string_view s, size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}
}  // namespace

const char* NameOf(AttributionEnvironment environment) {
  return environment == AttributionEnvironment::Sandbox ? "sandbox" : "production";
}

Attribution::Attribution(std::string dataDir) : recorder_(std::move(dataDir), kService) {}

bool Attribution::ValidAppToken(std::string_view token) { return LowerAlnum(token, 12); }
bool Attribution::ValidEventToken(std::string_view token) { return LowerAlnum(token, 6); }

void Attribution::Say(AttributionLogLevel level, const std::string& line) const {
  // Levels compare in enum order: at Warn, an Info line is dropped and an Error line passes.
  if (logLevel_ == AttributionLogLevel::Suppress || level < logLevel_) return;
  if (level >= AttributionLogLevel::Error) Debug::LogError(line);
  else if (level == AttributionLogLevel::Warn) Debug::LogWarning(line);
  else Debug::Log(line);
}

bool Attribution::Start(const AttributionConfig& config) {
  std::lock_guard lock(mutex_);
  if (started_) {
    Say(AttributionLogLevel::Warn, "Attribution :: already started");
    return false;
  }
  // A refused token leaves started_ false and held_ untouched, so a later Start with a good token
  // still sends the waiting events.
  if (!ValidAppToken(config.appToken())) {
    // Not started, so no level of its own yet: a malformed token is always told.
    Debug::LogError("Attribution :: the app token is malformed :: not started");
    return false;
  }
  started_ = true;
  // Set before the first Say and Send below, which read these fields; otherwise held events would
  // carry the default environment and follow the default log level.
  environment_ = config.environment();
  logLevel_ = config.effectiveLogLevel();
  if (environment_ == AttributionEnvironment::Sandbox)
    Say(AttributionLogLevel::Warn, "Attribution :: sandbox environment :: for testing only");
  Json record = NewRecord("start");
  record["environment"] = NameOf(environment_);
  recorder_.Record(Line(record));
  // Held events follow the start record in tracking order. An event tracked meanwhile on another
  // thread waits for the lock and lands behind them.
  for (const AttributionEvent& e : held_) Send(e);
  held_.clear();
  return true;
}

bool Attribution::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

AttributionEnvironment Attribution::environment() const {
  std::lock_guard lock(mutex_);
  return environment_;
}

AttributionLogLevel Attribution::logLevel() const {
  std::lock_guard lock(mutex_);
  return logLevel_;
}

void Attribution::TrackEvent(const AttributionEvent& event) {
  std::lock_guard lock(mutex_);
  if (!started_) {
    held_.push_back(event);
    return;
  }
  Send(event);
}

void Attribution::Send(const AttributionEvent& event) {
  if (!ValidEventToken(event.token)) {
    Say(AttributionLogLevel::Error, Format("Attribution :: event token \"{0}\" is malformed :: dropped", event.token));
    return;
  }
  Json record = NewRecord("event");
  record["event_token"] = event.token;
  if (!event.callbackId.empty()) record["callback_id"] = event.callbackId;
  record["environment"] = NameOf(environment_);
  recorder_.Record(Line(record));
  Say(AttributionLogLevel::Info, Format("Attribution :: event {0} tracked", event.token));
}

}  // namespace QV::Sdk
