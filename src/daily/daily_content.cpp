#include "daily/daily_content.h"

#include "platform/di/di_container.h"
#include "platform/di/scene_context.h"
#include "platform/engine/engine.h"
#include "services/analytics/events/daily_challenge_analytics_data.h"

namespace QV::Challenges::Daily {

using Services::Analytics::Events::ActiveDailyChallengeAnalyticsData;
using Services::Analytics::Events::IAnalyticsEvent;

void DailyContent::SubscribeOnUpdated(SubscriptionKey _key, Handler _handler) {
  OnUpdated.Subscribe(_key, std::move(_handler));
}

void DailyContent::UnsubscribeOnUpdated(SubscriptionKey _key) { OnUpdated.Unsubscribe(_key); }

void DailyContent::UpdateContent() {
  if (OnUpdated.empty()) return;
  DiContainer* from = container_;
  if (Engine* engine = Engine::Current())
    if (SceneContext* scene = SceneContext::Find(engine->activeScene()); scene && scene->hasRun()) from = &scene->container();
  if (!from) return;
  ActiveDailyRecord record = from->Get<std::unique_ptr<IAnalyticsEvent<ActiveDailyChallengeAnalyticsData>>>();
  if (record) OnUpdated.Raise(record);
}

}  // namespace QV::Challenges::Daily
