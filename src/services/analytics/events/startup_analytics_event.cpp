/*
 * Sends the two start-up events, each with one field of the ads parameters: the service name at
 * every start, the active flag only on a fresh install.
 */
#include "services/analytics/events/startup_analytics_event.h"

namespace QV::Services::Analytics::Events {

void StartupAnalyticsEvent::Log(const LogKeyFormatter& _keyFormatter) const {
  logger->Log(_keyFormatter, EventValues{{"type", adsConfig.Service}});
}

void FirstLaunchAnalyticsEvent::Log(const LogKeyFormatter&) const {
  if (!isFreshInstall) return;
  logger->Log(LogKeyFormatter("first", "open"), EventValues{{"ad", adsConfig.Active}});
}

}  // namespace QV::Services::Analytics::Events
