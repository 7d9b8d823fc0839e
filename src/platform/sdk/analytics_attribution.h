#pragma once
// The attribution service (stand-in): events identified by an event token, recorded in
// "analytics/attribution.jsonl" of the data directory.
//
// Start it once with a config: the app token (12 lower-case letters and digits; any other
// token fails the start, logged), the environment and the log level. Event tokens are 6
// lower-case letters and digits; an event with another token is dropped (logged at the
// error level). Events tracked before the start are held and sent by it.
// The client's own lines follow its log level: Suppress writes none, and is only taken
// when the config allows it (otherwise the quietest level, Assert, is used).
// Any thread; calls return at once.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/analytics_recorder.h"

namespace QV::Sdk {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

class AttributionConfig {
 public:
  AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel)
      : appToken_(std::move(appToken)), environment_(environment), allowSuppress_(allowSuppressLogLevel) {}
  void SetLogLevel(AttributionLogLevel level) { logLevel_ = level; }

  const std::string& appToken() const { return appToken_; }
  AttributionEnvironment environment() const { return environment_; }
  // The level the client will use: Suppress only when allowed.
  AttributionLogLevel effectiveLogLevel() const {
    return logLevel_ == AttributionLogLevel::Suppress && !allowSuppress_ ? AttributionLogLevel::Assert : logLevel_;
  }

 private:
  std::string appToken_;
  AttributionEnvironment environment_;
  bool allowSuppress_;
  AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
};

struct AttributionEvent {
  std::string token;
  std::string callbackId;  // may be empty
};

class Attribution {
 public:
  static constexpr const char* kService = "attribution";

  explicit Attribution(std::string dataDir);

  // False (logged) when the app token is malformed or the client has already started.
  bool Start(const AttributionConfig& config);
  bool started() const;
  AttributionEnvironment environment() const;
  AttributionLogLevel logLevel() const;

  void TrackEvent(const AttributionEvent& event);

  void Flush() { recorder_.Flush(); }
  const std::string& recordPath() const { return recorder_.path(); }

  static bool ValidAppToken(std::string_view token);
  static bool ValidEventToken(std::string_view token);

 private:
  // Under mutex_.
  void Send(const AttributionEvent& event);
  void Say(AttributionLogLevel level, const std::string& line) const;

  mutable std::mutex mutex_;  // guards everything below
  bool started_ = false;
  AttributionEnvironment environment_ = AttributionEnvironment::Production;
  AttributionLogLevel logLevel_ = AttributionLogLevel::Info;
  std::vector<AttributionEvent> held_;  // before Start
  AnalyticsRecorder recorder_;
};

const char* NameOf(AttributionEnvironment environment);

}  // namespace QV::Sdk
