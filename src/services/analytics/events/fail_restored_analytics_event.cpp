/*
 * Joins the level state and the continue choice into one event, sent through this record's own
 * logger rather than levelState's.
 */
#include "services/analytics/events/fail_restored_analytics_event.h"

namespace QV::Services::Analytics::Events {

void FailRestoredAnalyticsEvent::Log(const LogKeyFormatter& _keyFormatter, const IUsageFacade* _restorationFacade) const {
  const LevelStateAnalyticsEvent& s = levelState;
  EventValues values{{"lvl", s.Pack}, {"xp_lvl", s.ExpierenceLevel}, {"score", s.Score}, {"saver", s.Sauses}};
  // Appended last, so "continue" follows the four level values.
  values.emplace_back("continue", _restorationFacade ? _restorationFacade->Key() : std::string("none"));
  logger->Log(_keyFormatter, values);
}

}  // namespace QV::Services::Analytics::Events
