#pragma once
// The rank-up event: the level, sauces, previous and new experience level and score, as
// they were when the record was made (after the promotion).
#include <cstdint>

#include "platform/di/injectable.h"
#include "progress/player_properties.h"
#include "services/analytics/events/i_analytics_event.h"
#include "services/analytics/i_event_logger.h"

namespace QV::Services::Analytics::Events {

class RankUpData : public IAnalyticsEvent<RankUpData> {
  PZ_INJECTABLE(RankUpData, Field(&RankUpData::LevelNumber, PLAYER_PROPERTIES::CURRENT_LVL),
                Field(&RankUpData::ExpeirenceLevel, PLAYER_PROPERTIES::RANK_LVL),
                Field(&RankUpData::Score, PLAYER_PROPERTIES::RANK_SCORE),
                Field(&RankUpData::Sauses, PLAYER_PROPERTIES::SAUSES), Field(&RankUpData::logger),
                Interfaces<IAnalyticsEvent<RankUpData>>())

 public:
  std::int32_t LevelNumber = 0;
  std::int32_t ExpeirenceLevel = 0;
  std::int32_t Score = 0;
  std::int32_t Sauses = 0;
  IEventLogger* logger = nullptr;

  // "lvl", "saver", "xp_cur_lvl" (the level before), "xp_lvl", "score".
  void Log(std::string_view _category, std::string_view _element, std::string_view _action) override;
};

}  // namespace QV::Services::Analytics::Events
