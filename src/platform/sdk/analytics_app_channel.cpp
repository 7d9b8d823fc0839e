/*
 * Checks an event's name and parameters, builds one JSON record and passes it to the recorder as a
 * line. Recording is the last step, so an event refused on the way leaves nothing behind.
 */
#include "platform/sdk/analytics_app_channel.h"

#include <cctype>

#include "platform/core/log.h"
#include "platform/sdk/analytics_json.h"

namespace QV::Sdk {

PlatformAnalytics::PlatformAnalytics(std::string dataDir) : recorder_(std::move(dataDir), kService) {}

bool PlatformAnalytics::ValidName(std::string_view name) {
  // The cast is needed because isalpha is undefined for negative char values, which non-ASCII
  // bytes can be.
  if (name.empty() || name.size() > kMaxNameLength || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

void PlatformAnalytics::LogEvent(std::string_view name) { LogEvent(name, {}); }

void PlatformAnalytics::LogEvent(std::string_view name, const std::vector<PlatformParameter>& parameters) {
  if (!ValidName(name)) {
    Debug::LogWarning(Format("AppPlatform :: analytics :: event name \"{0}\" is not valid :: dropped", name));
    return;
  }
  Json record = NewRecord("event");
  record["event"] = name;
  if (!parameters.empty()) {
    Json params = Json::object();
    for (const PlatformParameter& p : parameters) {
      if (!ValidName(p.name)) {
        Debug::LogWarning(Format("AppPlatform :: analytics :: {0} :: parameter name \"{1}\" is not valid :: dropped", name, p.name));
        return;
      }
      // The limit counts bytes: a value of 120 keeps its first 100. If a name occurs twice, the
      // later value replaces the earlier.
      params[p.name] = p.value.substr(0, kMaxValueLength);
    }
    record["params"] = std::move(params);
  }
  recorder_.Record(Line(record));
}

}  // namespace QV::Sdk
