/*
 * Numbers events, ties them to a session and queues them as JSON lines on the recorder. Init opens
 * the session, then releases what LogEvent held; afterwards LogEvent goes straight to Send. Both
 * call Send with mutex_ held, as does the destructor, so event ids rise in the same order as the
 * lines are queued.
 */
#include "platform/sdk/analytics_product.h"

#include "platform/core/log.h"
#include "platform/sdk/analytics_json.h"

namespace QV::Sdk {

namespace {
constexpr const char* kSessionStart = "session_start";
constexpr const char* kSessionEnd = "session_end";
}  // namespace

ProductAnalytics::ProductAnalytics(std::string dataDir) : recorder_(std::move(dataDir), kService) {}

ProductAnalytics::~ProductAnalytics() {
  {
    std::lock_guard lock(mutex_);
    // Queued before the Flush below so that the end record goes out with it. A client that never
    // started has no session to end.
    if (initialized_ && trackSessions_) Send(kSessionEnd, std::nullopt);
  }
  recorder_.Flush();
}

bool ProductAnalytics::ValidApiKey(std::string_view key) {
  if (key.size() != 32) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void ProductAnalytics::SetLogging(bool on) {
  std::lock_guard lock(mutex_);
  logging_ = on;
}

void ProductAnalytics::TrackSessionEvents(bool on) {
  std::lock_guard lock(mutex_);
  trackSessions_ = on;
}

bool ProductAnalytics::Init(std::string_view apiKey) {
  std::lock_guard lock(mutex_);
  if (initialized_) {
    if (logging_) Debug::LogWarning("ProductAnalytics :: already started :: Init ignored");
    return false;
  }
  if (!ValidApiKey(apiKey)) {
    // The key itself is never written out.
    Debug::LogError("ProductAnalytics :: the API key is malformed :: not started");
    return false;
  }
  initialized_ = true;
  // The session id is the start time in milliseconds, set before the first Send so that held
  // events carry it and not the initial -1.
  sessionId_ = NowMs();
  if (logging_) Debug::Log(Format("ProductAnalytics :: started :: session tracking {0}", trackSessions_ ? "on" : "off"));
  // The session start comes before held events: with tracking on it takes id 1 and the first held
  // event id 2; with tracking off that event takes id 1.
  if (trackSessions_) Send(kSessionStart, std::nullopt);
  for (auto& [type, props] : held_) Send(type, props);
  held_.clear();
  return true;
}

bool ProductAnalytics::initialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void ProductAnalytics::LogEvent(std::string_view eventType, const std::optional<AnalyticsValues>& eventProperties) {
  std::lock_guard lock(mutex_);
  if (!initialized_) {
    // The name is copied because the caller's view may not outlive this call, while the event
    // waits for Init.
    held_.emplace_back(std::string(eventType), eventProperties);
    return;
  }
  Send(eventType, eventProperties);
}

void ProductAnalytics::Send(std::string_view eventType, const std::optional<AnalyticsValues>& eventProperties) {
  // Session events use their own name as the kind; another name, such as "level_up", gets the kind
  // "event" and appears only in event_type.
  Json record = NewRecord(eventType == kSessionStart || eventType == kSessionEnd ? eventType : "event");
  record["event_id"] = nextEventId_++;
  record["session_id"] = sessionId_;
  record["event_type"] = eventType;
  record["event_properties"] = ToJson(eventProperties);
  recorder_.Record(Line(record));
}

}  // namespace QV::Sdk
