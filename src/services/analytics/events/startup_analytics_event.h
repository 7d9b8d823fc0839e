#pragma once
// The start-up event: the ad network the remote configuration chose, at every start.
#include "platform/di/injectable.h"
#include "services/analytics/i_event_logger.h"
#include "services/remote_config/ads_config.h"

namespace QV::Services::Analytics::Events {

class StartupAnalyticsEvent {
  PZ_INJECTABLE(StartupAnalyticsEvent, Field(&StartupAnalyticsEvent::adsConfig), Field(&StartupAnalyticsEvent::logger))

 public:
  AdsConfig adsConfig;
  IEventLogger* logger = nullptr;

  // "type" = the ad service.
  void Log(const LogKeyFormatter& _keyFormatter) const;
};

// The first-launch event: sent only on the first run after installation, always as
// "FIRST_OPEN", with whether ads are on.
class FirstLaunchAnalyticsEvent {
  PZ_INJECTABLE(FirstLaunchAnalyticsEvent, Field(&FirstLaunchAnalyticsEvent::isFreshInstall, "fresh_install"),
                Field(&FirstLaunchAnalyticsEvent::adsConfig), Field(&FirstLaunchAnalyticsEvent::logger))

 public:
  bool isFreshInstall = false;
  AdsConfig adsConfig;
  IEventLogger* logger = nullptr;

  // Nothing unless isFreshInstall; then "ad" = ads on, under "FIRST_OPEN" whatever the key given.
  void Log(const LogKeyFormatter& _keyFormatter) const;
};

}  // namespace QV::Services::Analytics::Events
