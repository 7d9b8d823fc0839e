/*
 * Builds analytics records whose keys keep insertion order, so time and kind lead, and dumps them
 * without indentation to fit one line.
 */
#include "platform/sdk/analytics_json.h"

#include "platform/sdk/analytics_recorder.h"

namespace QV::Sdk {

Json ToJson(const std::optional<AnalyticsValues>& values) {
  if (!values) return nullptr;
  Json j = Json::object();
  // The visit keeps the value's JSON type; a repeated name overwrites the earlier value in its
  // place.
  for (const auto& [name, v] : *values) std::visit([&j, &name = name](const auto& x) { j[name] = x; }, v);
  return j;
}

Json NewRecord(std::string_view kind) {
  Json j = Json::object();
  j["time"] = NowMs();
  j["kind"] = kind;
  return j;
}

std::string Line(const Json& record) { return record.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace QV::Sdk
