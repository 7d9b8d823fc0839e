#pragma once
// The player's level state for the level events: the current level, sauces, experience
// level and score, as they were when the record was made.
#include <cstdint>
#include <vector>

#include "platform/di/injectable.h"
#include "progress/player_properties.h"
#include "services/analytics/i_event_logger.h"

namespace QV::Services::Analytics::Events {

class LevelStateAnalyticsEvent {
  PZ_INJECTABLE(LevelStateAnalyticsEvent, Field(&LevelStateAnalyticsEvent::Pack, PLAYER_PROPERTIES::CURRENT_LVL),
                Field(&LevelStateAnalyticsEvent::Sauses, PLAYER_PROPERTIES::SAUSES),
                Field(&LevelStateAnalyticsEvent::ExpierenceLevel, PLAYER_PROPERTIES::RANK_LVL),
                Field(&LevelStateAnalyticsEvent::Score, PLAYER_PROPERTIES::RANK_SCORE),
                Field(&LevelStateAnalyticsEvent::logger))

 public:
  std::int32_t Pack = 0;
  std::int32_t Sauses = 0;
  std::int32_t ExpierenceLevel = 0;
  std::int32_t Score = 0;
  IEventLogger* logger = nullptr;

  // "lvl", "saver", "xp_lvl", "score".
  void Log(const LogKeyFormatter& _keyFormatter) const;
  // One value per entry of _fields, in their order; ids other than RANK_LVL, RANK_SCORE,
  // CURRENT_LVL and SAUSES add nothing.
  void LogFields(const LogKeyFormatter& _keyFormatter, const std::vector<PLAYER_PROPERTIES>& _fields) const;
};

}  // namespace QV::Services::Analytics::Events
