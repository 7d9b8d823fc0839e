/*
 * Sends a daily challenge record's values as one event, with the key built from the caller's three
 * parts.
 */
#include "services/analytics/events/daily_challenge_analytics_data.h"

namespace QV::Services::Analytics::Events {

void ActiveDailyChallengeAnalyticsData::Log(std::string_view _category, std::string_view _element, std::string_view _action) {
  logger->Log(LogKeyFormatter(_category, _element, _action),
              EventValues{{"pizza_lvl", Level}, {"reward", ExpReward}, {"timer", Duration}});
}

void DailyChallengeDoneAnalyticsData::Log(std::string_view _category, std::string_view _element, std::string_view _action) {
  // The finished level goes out under the same "pizza_lvl" name as the active one, so only the key
  // tells the two events apart.
  logger->Log(LogKeyFormatter(_category, _element, _action),
              EventValues{{"pizza_lvl", FinishedLevel}, {"reward", ExpReward}, {"timer", Duration}});
}

}  // namespace QV::Services::Analytics::Events
