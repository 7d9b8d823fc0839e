#pragma once
// The daily level shown on the entry screen changed (a skip): an open entry screen redraws
// from the fresh record handed to OnUpdated. Main thread only.
#include <functional>
#include <memory>

#include "platform/core/event.h"
#include "services/analytics/events/i_analytics_event.h"

namespace QV::Services::Analytics::Events {
class ActiveDailyChallengeAnalyticsData;
}

namespace QV::Challenges::Daily {

// The record describing the current daily level, its receipt included.
using DailyLevelRecord = Services::Analytics::Events::IAnalyticsEvent<Services::Analytics::Events::ActiveDailyChallengeAnalyticsData>;

class IDailyLevelContent {
 public:
  // Handlers receive one record per raise, shared by them all; they may keep it.
  using UpdatedHandler = std::function<void(const std::shared_ptr<DailyLevelRecord>&)>;
  virtual ~IDailyLevelContent() = default;
  virtual void SubscribeOnUpdated(SubscriptionKey key, UpdatedHandler h) = 0;
  // Removes the latest registration under key; an unknown key changes nothing.
  virtual void UnsubscribeOnUpdated(SubscriptionKey key) = 0;
};

}  // namespace QV::Challenges::Daily
