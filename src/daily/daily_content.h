#pragma once
// Tells an open daily entry screen to redraw itself after the daily level changed (a skip).
#include <functional>
#include <memory>

#include "platform/core/event.h"
#include "services/analytics/events/i_analytics_event.h"

namespace QV {
class DiContainer;
}
namespace QV::Services::Analytics::Events {
class ActiveDailyChallengeAnalyticsData;
}

namespace QV::Challenges::Daily {

// The record describing the current daily level, made anew for each redraw.
using ActiveDailyRecord =
    std::shared_ptr<Services::Analytics::Events::IAnalyticsEvent<Services::Analytics::Events::ActiveDailyChallengeAnalyticsData>>;

class IDailyLevelContent {
 public:
  using Handler = std::function<void(const ActiveDailyRecord&)>;
  virtual ~IDailyLevelContent() = default;
  virtual void SubscribeOnUpdated(SubscriptionKey _key, Handler _handler) = 0;
  // Removes the latest registration under _key.
  virtual void UnsubscribeOnUpdated(SubscriptionKey _key) = 0;
};

class DailyContent final : public IDailyLevelContent {
 public:
  // _container: the app-wide container.
  explicit DailyContent(DiContainer* _container = nullptr) : container_(_container) {}

  void SubscribeOnUpdated(SubscriptionKey _key, Handler _handler) override;
  void UnsubscribeOnUpdated(SubscriptionKey _key) override;
  bool HasSubscribers() const { return !OnUpdated.empty(); }

  // With subscribers, makes a new record of the current daily level and raises OnUpdated
  // with it; without, makes nothing. The record is made in the active scene's container
  // when it has one (the scene binds the ingredient sprites of the receipt), else in the
  // app-wide one.
  void UpdateContent();

 private:
  Event<const ActiveDailyRecord&> OnUpdated;
  DiContainer* container_;
};

}  // namespace QV::Challenges::Daily
