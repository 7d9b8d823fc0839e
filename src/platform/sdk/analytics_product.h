#pragma once
// The product-analytics service (stand-in): events with properties, grouped in sessions,
// recorded in "analytics/product_analytics.jsonl" of the data directory.
//
// Set logging and session tracking, then Init with the API key (32 lower-case hexadecimal
// digits; any other key fails the start, logged, and the client stays unstarted). Events
// logged before a successful Init are held and sent by it. With session tracking on, the
// session's start is recorded by Init and its end when the client goes. With logging on,
// the client writes a line when it starts.
// Any thread; calls return at once.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/analytics_recorder.h"
#include "platform/sdk/analytics_values.h"

namespace QV::Sdk {

class ProductAnalytics {
 public:
  static constexpr const char* kService = "product_analytics";

  explicit ProductAnalytics(std::string dataDir);
  // Ends the session (when tracked) and writes everything out.
  ~ProductAnalytics();

  void SetLogging(bool on);
  void TrackSessionEvents(bool on);
  // False when the key is malformed or the client has already started.
  bool Init(std::string_view apiKey);
  bool initialized() const;

  // properties may be absent.
  void LogEvent(std::string_view eventType, const std::optional<AnalyticsValues>& eventProperties);

  void Flush() { recorder_.Flush(); }
  const std::string& recordPath() const { return recorder_.path(); }

  static bool ValidApiKey(std::string_view key);

 private:
  // Under mutex_.
  void Send(std::string_view eventType, const std::optional<AnalyticsValues>& eventProperties);

  mutable std::mutex mutex_;  // guards everything below
  bool logging_ = false;
  bool trackSessions_ = false;
  bool initialized_ = false;
  long long sessionId_ = -1;
  std::int64_t nextEventId_ = 1;
  std::vector<std::pair<std::string, std::optional<AnalyticsValues>>> held_;  // before Init
  AnalyticsRecorder recorder_;
};

}  // namespace QV::Sdk
