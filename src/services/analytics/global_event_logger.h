#pragma once
// The app-wide event logger: every analytics event of the game goes through it. It writes
// "Analytics Event :: {0} = {1}" (the key, the values as JSON or null) and hands the event
// to the four analytics services: the app platform's channel (values as text), the social
// SDK and product analytics (values as they are); attribution events by token go to the
// attribution service only.
//
// The services start when the logger wakes (the social SDK finishes on its own thread and
// then gets an app activation). Log may be called from any thread (the start-up events come
// from the remote-configuration fetch's worker): the logger keeps no state of its own after
// waking, and each service guards its own.
#include <memory>

#include "platform/di/injectable.h"
#include "platform/engine/component.h"
#include "services/analytics/i_ad_logger.h"

namespace QV::Sdk {
class PlatformAnalytics;
class ProductAnalytics;
class Attribution;
class SocialSdk;
}  // namespace QV::Sdk

namespace QV::Services::Analytics {

class GlobalEventLogger : public Component, public IAdLogger {
  PZ_INJECTABLE(GlobalEventLogger, Interfaces<IEventLogger, IAdLogger>())

 public:
  // The game's accounts with the services: public client ids, but kept out of the log.
  static constexpr const char* kSocialAppId = "730418265590342";
  static constexpr const char* kProductAnalyticsApiKey = "5c2e91f0a47b3d68e1f09c2b7a4d6e83";
  static constexpr const char* kAttributionAppToken = "p4w8z2kq7m1x";

  GlobalEventLogger();
  ~GlobalEventLogger() override;

  void Awake() override;

  void Log(const LogKeyFormatter& _keyFormatter, const std::optional<EventValues>& _value) override;
  void Log(std::string_view _token, const LogKeyFormatter& _keyFormatter) override;

  // The services, once awake (for tests).
  Sdk::PlatformAnalytics* platformAnalytics() const { return platform_.get(); }
  Sdk::ProductAnalytics* productAnalytics() const { return product_.get(); }
  Sdk::Attribution* attribution() const { return attribution_.get(); }
  Sdk::SocialSdk* social() const { return social_.get(); }
  // Writes what every service has received so far. Any thread.
  void Flush();

 private:
  std::unique_ptr<Sdk::PlatformAnalytics> platform_;
  std::unique_ptr<Sdk::ProductAnalytics> product_;
  std::unique_ptr<Sdk::Attribution> attribution_;
  std::unique_ptr<Sdk::SocialSdk> social_;  // last made, first gone: its callbacks use nothing else
};

}  // namespace QV::Services::Analytics
