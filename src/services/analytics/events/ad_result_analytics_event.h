#pragma once
// The results of ads: an attribution event by token, then the event with the player's
// level, experience level and score.
#include <cstdint>
#include <string_view>

#include "platform/di/injectable.h"
#include "progress/player_properties.h"
#include "services/analytics/i_ad_logger.h"

namespace QV::Services::Analytics::Events {

class AdResultAnalyticsEvent {
  PZ_INJECTABLE(AdResultAnalyticsEvent, Field(&AdResultAnalyticsEvent::LevelNumber, PLAYER_PROPERTIES::CURRENT_LVL),
                Field(&AdResultAnalyticsEvent::ExpierenceLevel, PLAYER_PROPERTIES::RANK_LVL),
                Field(&AdResultAnalyticsEvent::Score, PLAYER_PROPERTIES::RANK_SCORE),
                Field(&AdResultAnalyticsEvent::logger))

 public:
  // The attribution service's names of the three events.
  static constexpr const char* kInterstitialViewToken = "t3kq8v";
  static constexpr const char* kRewardedViewToken = "m9x2rw";
  static constexpr const char* kRewardedCancelToken = "c5j7np";

  std::int32_t LevelNumber = 0;
  std::int32_t ExpierenceLevel = 0;
  std::int32_t Score = 0;
  IAdLogger* logger = nullptr;

  // The attribution event, then "lvl", "xp_lvl", "score" under the same key.
  void Log(std::string_view _token, const LogKeyFormatter& _keyFormatter) const;
};

}  // namespace QV::Services::Analytics::Events
