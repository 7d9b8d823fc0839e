/*
 * Sends the level values held in the record, either all four or those the caller picks.
 */
#include "services/analytics/events/level_state_analytics_event.h"

namespace QV::Services::Analytics::Events {

void LevelStateAnalyticsEvent::Log(const LogKeyFormatter& _keyFormatter) const {
  logger->Log(_keyFormatter, EventValues{{"lvl", Pack}, {"saver", Sauses}, {"xp_lvl", ExpierenceLevel}, {"score", Score}});
}

void LevelStateAnalyticsEvent::LogFields(const LogKeyFormatter& _keyFormatter,
                                         const std::vector<PLAYER_PROPERTIES>& _fields) const {
  EventValues values;
  // {RANK_SCORE, CURRENT_LVL} gives "score", then "lvl". An id listed twice adds its value twice.
  for (PLAYER_PROPERTIES field : _fields) {
    switch (field) {
      case PLAYER_PROPERTIES::RANK_LVL: values.emplace_back("xp_lvl", ExpierenceLevel); break;
      case PLAYER_PROPERTIES::RANK_SCORE: values.emplace_back("score", Score); break;
      case PLAYER_PROPERTIES::CURRENT_LVL: values.emplace_back("lvl", Pack); break;
      case PLAYER_PROPERTIES::SAUSES: values.emplace_back("saver", Sauses); break;
      default: break;
    }
  }
  // Sent even if no id matched: the value list is then empty but present, so the logger's JSON
  // text is {} and not null.
  logger->Log(_keyFormatter, values);
}

}  // namespace QV::Services::Analytics::Events
