#pragma once
// Where the game's analytics events go: a key and an optional map of named values.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/analytics/log_key_formatter.h"

namespace QV::Services::Analytics {

using EventValue = std::variant<std::int32_t, bool, std::string>;
// Named values in insertion order.
using EventValues = std::vector<std::pair<std::string, EventValue>>;

class IEventLogger {
 public:
  virtual ~IEventLogger() = default;
  // Sends event `_keyFormatter.Key` with `_value` (which may be absent).
  virtual void Log(const LogKeyFormatter& _keyFormatter, const std::optional<EventValues>& _value) = 0;
};

// The log line's text of an event's values: a JSON object in map order, or null.
std::string ValuesAsJson(const std::optional<EventValues>& _value);

}  // namespace QV::Services::Analytics
