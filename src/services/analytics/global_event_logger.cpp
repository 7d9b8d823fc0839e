#include "services/analytics/global_event_logger.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace QV::Services::Analytics {

std::string ValuesAsJson(const std::optional<EventValues>& _value) {
  if (!_value) return "null";
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [name, v] : *_value) std::visit([&, &name = name](const auto& x) { j[name] = x; }, v);
  return j.dump();
}

void GlobalEventLogger::Log(const LogKeyFormatter& _keyFormatter, const std::optional<EventValues>& _value) {
  Debug::LogFormat("Analytics Event :: {0} = {1}", _keyFormatter.Key.value_or(""), ValuesAsJson(_value));
}

}  // namespace QV::Services::Analytics
