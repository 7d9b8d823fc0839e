/*
 * Passes a freshly made record of the daily level to whoever subscribed. The container is chosen
 * at each update, since the active scene can change between updates.
 */
#include "daily/daily_content.h"

#include "platform/di/di_container.h"
#include "platform/di/scene_context.h"
#include "platform/engine/engine.h"
#include "services/analytics/events/daily_challenge_analytics_data.h"

namespace QV::Challenges::Daily {

void DailyContent::SubscribeOnUpdated(SubscriptionKey _key, UpdatedHandler _handler) {
  OnUpdated.Subscribe(_key, std::move(_handler));
}

void DailyContent::UnsubscribeOnUpdated(SubscriptionKey _key) { OnUpdated.Unsubscribe(_key); }

void DailyContent::UpdateContent() {
  if (OnUpdated.empty()) return;
  DiContainer* from = container_;
  if (Engine* engine = Engine::Current())
    if (SceneContext* scene = SceneContext::Find(engine->activeScene()); scene && scene->hasRun()) from = &scene->container();
  if (!from) return;
  // Becomes shared here because one record goes to every subscriber, and a screen may keep it
  // after the event.
  std::shared_ptr<DailyLevelRecord> record = from->Get<std::unique_ptr<DailyLevelRecord>>();
  if (record) OnUpdated.Raise(record);
}

}  // namespace QV::Challenges::Daily
