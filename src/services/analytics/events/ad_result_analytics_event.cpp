/*
 * Reports an ad result through both overloads of the ad logger. The player's values go only with
 * the second call, as the first takes just a token and a key.
 */
#include "services/analytics/events/ad_result_analytics_event.h"

namespace QV::Services::Analytics::Events {

void AdResultAnalyticsEvent::Log(std::string_view _token, const LogKeyFormatter& _keyFormatter) const {
  logger->Log(_token, _keyFormatter);
  logger->Log(_keyFormatter, EventValues{{"lvl", LevelNumber}, {"xp_lvl", ExpierenceLevel}, {"score", Score}});
}

}  // namespace QV::Services::Analytics::Events
