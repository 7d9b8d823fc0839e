#pragma once
// Tells an open daily entry screen to redraw itself after the daily level changed (a skip).
#include <memory>

#include "daily/i_daily_level_content.h"
#include "platform/core/event.h"

namespace QV {
class DiContainer;
}

namespace QV::Challenges::Daily {

class DailyContent final : public IDailyLevelContent {
 public:
  // _container: the app-wide container.
  explicit DailyContent(DiContainer* _container = nullptr) : container_(_container) {}

  void SubscribeOnUpdated(SubscriptionKey _key, UpdatedHandler _handler) override;
  void UnsubscribeOnUpdated(SubscriptionKey _key) override;
  bool HasSubscribers() const { return !OnUpdated.empty(); }

  // With subscribers, makes a new record of the current daily level and raises OnUpdated
  // with it; without, makes nothing. The record is made in the active scene's container
  // when it has one (the scene binds the ingredient sprites of the receipt), else in the
  // app-wide one.
  void UpdateContent();

 private:
  Event<const std::shared_ptr<DailyLevelRecord>&> OnUpdated;
  DiContainer* container_;
};

}  // namespace QV::Challenges::Daily
