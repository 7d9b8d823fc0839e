#include "services/analytics/events/fail_restored_analytics_event.h"

namespace QV::Services::Analytics::Events {

void FailRestoredAnalyticsEvent::LogContinue(const LogKeyFormatter& _keyFormatter, std::string_view _continue) const {
  const LevelStateAnalyticsEvent& s = levelState;
  EventValues values{{"lvl", s.Pack}, {"xp_lvl", s.ExpierenceLevel}, {"score", s.Score}, {"saver", s.Sauses}};
  values.emplace_back("continue", std::string(_continue));
  logger->Log(_keyFormatter, values);
}

}  // namespace QV::Services::Analytics::Events
