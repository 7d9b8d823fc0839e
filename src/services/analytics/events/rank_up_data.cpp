/*
 * Sends a rank-up as one event with both the old and the new experience level, though the record
 * holds only the new one.
 */
#include "services/analytics/events/rank_up_data.h"

namespace QV::Services::Analytics::Events {

void RankUpData::Log(std::string_view _category, std::string_view _element, std::string_view _action) {
  // With ExpeirenceLevel 5, "xp_cur_lvl" is 4 and "xp_lvl" is 5; this relies on the record being
  // made after the promotion.
  logger->Log(LogKeyFormatter(_category, _element, _action),
              EventValues{{"lvl", LevelNumber},
                          {"saver", Sauses},
                          {"xp_cur_lvl", ExpeirenceLevel - 1},
                          {"xp_lvl", ExpeirenceLevel},
                          {"score", Score}});
}

}  // namespace QV::Services::Analytics::Events
