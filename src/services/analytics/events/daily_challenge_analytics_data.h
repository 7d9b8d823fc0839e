#pragma once
// The daily challenge's events: the current daily level with its experience reward and
// time limit, when its entry screen opens or starts it, and the finished one when its
// reward screen opens.
#include <cstdint>

#include "daily/daily_level_properties.h"
#include "level_design/daily_level_receipt.h"
#include "platform/di/injectable.h"
#include "services/analytics/events/i_analytics_event.h"
#include "services/analytics/i_event_logger.h"

namespace QV::Services::Analytics::Events {

class ActiveDailyChallengeAnalyticsData : public IAnalyticsEvent<ActiveDailyChallengeAnalyticsData> {
  PZ_INJECTABLE(ActiveDailyChallengeAnalyticsData,
                Field(&ActiveDailyChallengeAnalyticsData::Level, DAILY_LEVEL_PROPERTIES::ACTIVE_LEVEL),
                Field(&ActiveDailyChallengeAnalyticsData::ExpReward, DAILY_LEVEL_PROPERTIES::EXP_REWARD),
                Field(&ActiveDailyChallengeAnalyticsData::Duration, DAILY_LEVEL_PROPERTIES::TIME_LIMIT),
                Field(&ActiveDailyChallengeAnalyticsData::Receipt), Field(&ActiveDailyChallengeAnalyticsData::logger),
                Interfaces<IAnalyticsEvent<ActiveDailyChallengeAnalyticsData>>())

 public:
  std::int32_t Level = 0;
  std::int32_t ExpReward = 0;
  std::int32_t Duration = 0;
  // For the entry screen; not sent.
  Challenges::Daily::DailyLevelReceipt Receipt;
  IEventLogger* logger = nullptr;

  // "pizza_lvl", "reward", "timer".
  void Log(std::string_view _category, std::string_view _element, std::string_view _action) override;
};

class DailyChallengeDoneAnalyticsData : public IAnalyticsEvent<DailyChallengeDoneAnalyticsData> {
  PZ_INJECTABLE(DailyChallengeDoneAnalyticsData,
                Field(&DailyChallengeDoneAnalyticsData::FinishedLevel, DAILY_LEVEL_PROPERTIES::ACTIVE_LEVEL),
                Field(&DailyChallengeDoneAnalyticsData::ExpReward, DAILY_LEVEL_PROPERTIES::EXP_REWARD),
                Field(&DailyChallengeDoneAnalyticsData::Duration, DAILY_LEVEL_PROPERTIES::TIME_LIMIT),
                Field(&DailyChallengeDoneAnalyticsData::logger),
                Interfaces<IAnalyticsEvent<DailyChallengeDoneAnalyticsData>>())

 public:
  std::int32_t FinishedLevel = 0;
  std::int32_t ExpReward = 0;
  std::int32_t Duration = 0;
  IEventLogger* logger = nullptr;

  // "pizza_lvl", "reward", "timer".
  void Log(std::string_view _category, std::string_view _element, std::string_view _action) override;
};

}  // namespace QV::Services::Analytics::Events
