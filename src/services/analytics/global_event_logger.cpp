/*
 * Passes each ordinary event to three analytics services and each token event to a fourth alone.
 * Awake creates all four together; before that, ordinary events reach only the debug log and token
 * events are dropped. The platform service gets its values as text, the other two get them
 * unchanged. An absent value list is kept distinct from an empty one all the way through.
 */
#include "services/analytics/global_event_logger.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/sdk/analytics_app_channel.h"
#include "platform/sdk/analytics_attribution.h"
#include "platform/sdk/analytics_product.h"
#include "platform/sdk/analytics_social.h"

namespace QV::Services::Analytics {

std::string ValuesAsJson(const std::optional<EventValues>& _value) {
  if (!_value) return "null";
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Assigning by name means a repeated name keeps its first position but takes the last value.
  for (const auto& [name, v] : *_value) std::visit([&, &name = name](const auto& x) { j[name] = x; }, v);
  // The replace handler substitutes invalid UTF-8; the default one would throw from a mere log
  // line.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {
// The app platform's parameters are text: integers in decimal, booleans as "True"/"False".
std::string AsText(const EventValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        // The bool case needs its own branch, since std::to_string would turn true into "1".
        if constexpr (std::is_same_v<T, bool>) return x ? "True" : "False";
        else if constexpr (std::is_same_v<T, std::string>) return x;
        else return std::to_string(x);
      },
      v);
}
}  // namespace

GlobalEventLogger::GlobalEventLogger() = default;
// Defined here because the header only forward-declares the services, and unique_ptr needs their
// complete types to delete them.
GlobalEventLogger::~GlobalEventLogger() = default;

void GlobalEventLogger::Awake() {
  const std::string& dir = Application::persistentDataPath();
  platform_ = std::make_unique<Sdk::PlatformAnalytics>(dir);
  product_ = std::make_unique<Sdk::ProductAnalytics>(dir);
  attribution_ = std::make_unique<Sdk::Attribution>(dir);
  social_ = std::make_unique<Sdk::SocialSdk>(dir);

  // The callbacks capture this raw pointer instead of the logger, so they depend on the social
  // service alone.
  Sdk::SocialSdk* social = social_.get();
  Sdk::SocialInitOptions options;
  options.appId = kSocialAppId;
  options.cookie = options.logging = options.status = options.frictionlessRequests = true;
  options.xfbml = false;
  options.locale = "en_US";
  social->Init(
      options,
      [social] {
        Debug::Log("GlobalEventLogger :: social SDK initialisation complete");
        social->ActivateApp();
      },
      [social](bool isGameShown) {
        // Activates the app again each time the SDK reports the game as shown.
        if (isGameShown) social->ActivateApp();
      });

  product_->SetLogging(true);
  product_->TrackSessionEvents(true);
  product_->Init(kProductAnalyticsApiKey);

  // Debug builds report to the sandbox, which keeps their events apart from production figures.
  Sdk::AttributionConfig config(kAttributionAppToken,
                                Application::isDebugBuild() ? Sdk::AttributionEnvironment::Sandbox
                                                            : Sdk::AttributionEnvironment::Production,
                                /*allowSuppressLogLevel=*/true);
  config.SetLogLevel(Sdk::AttributionLogLevel::Suppress);
  attribution_->Start(config);
}

void GlobalEventLogger::Log(const LogKeyFormatter& _keyFormatter, const std::optional<EventValues>& _value) {
  // A missing key becomes an empty string, and the event is still sent.
  const std::string key = _keyFormatter.Key.value_or("");
  Debug::LogFormat("Analytics Event :: {0} = {1}", key, ValuesAsJson(_value));
  // Testing one pointer is enough, because Awake fills all four and nothing resets them. The log
  // line above is written either way.
  if (!platform_) return;  // not awake yet: nowhere to send it

  // An empty list takes this branch with no parameters; only an absent one uses the overload
  // without them.
  if (_value) {
    std::vector<Sdk::PlatformParameter> parameters;
    parameters.reserve(_value->size());
    for (const auto& [name, v] : *_value) parameters.push_back({name, AsText(v)});
    platform_->LogEvent(key, parameters);
  } else {
    platform_->LogEvent(key);
  }
  social_->LogAppEvent(key, std::nullopt, _value);
  product_->LogEvent(key, _value);
}

void GlobalEventLogger::Log(std::string_view _token, const LogKeyFormatter& _keyFormatter) {
  if (!attribution_) return;
  attribution_->TrackEvent({std::string(_token), _keyFormatter.Key.value_or("")});
}

void GlobalEventLogger::Flush() {
  if (!platform_) return;
  platform_->Flush();
  product_->Flush();
  attribution_->Flush();
  social_->Flush();
}

}  // namespace QV::Services::Analytics
