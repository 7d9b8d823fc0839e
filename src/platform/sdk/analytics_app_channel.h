#pragma once
// The app platform's analytics channel (stand-in): events with text parameters, recorded in
// "analytics/app_platform.jsonl" of the data directory. The app platform needs no start
// for it; an app platform object may own one and hand it out.
//
// Names follow the platform's rules: 1 to 40 letters, digits or "_", starting with a
// letter, for events and parameters alike; an event with a bad name (or a bad parameter
// name) is dropped with a warning. Values longer than 100 characters are cut there.
// Any thread; calls return at once.
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/analytics_recorder.h"

namespace QV::Sdk {

struct PlatformParameter {
  std::string name;
  std::string value;
};

class PlatformAnalytics {
 public:
  static constexpr const char* kService = "app_platform";
  static constexpr size_t kMaxNameLength = 40;
  static constexpr size_t kMaxValueLength = 100;

  explicit PlatformAnalytics(std::string dataDir);

  // A bare event.
  void LogEvent(std::string_view name);
  // An event with its parameters, in order.
  void LogEvent(std::string_view name, const std::vector<PlatformParameter>& parameters);

  // Writes what was logged so far.
  void Flush() { recorder_.Flush(); }
  const std::string& recordPath() const { return recorder_.path(); }

  static bool ValidName(std::string_view name);

 private:
  AnalyticsRecorder recorder_;
};

}  // namespace QV::Sdk
