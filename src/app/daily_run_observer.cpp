/*
 * Copies the daily controller's streak into the shared RunStats on loads of the main and daily
 * scenes, so a streak that changes later waits for the next such load.
 */
#include "app/daily_run_observer.h"

#include "daily/i_daily_controller.h"
#include "navigation/scene_type.h"
#include "platform/di/project_context.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace QV::App {

void DailyRunObserver::Awake() {
  Engine::Current()->sceneLoaded().Subscribe(this, [this](Scene& s) { OnSceneLoaded(s.buildIndex()); });
}

void DailyRunObserver::OnSceneLoaded(int buildIndex) {
  if (buildIndex == int(SCENE_TYPE::MAIN_SCENE) || buildIndex == int(SCENE_TYPE::DAILY_SCENE)) ReadStreak();
}

void DailyRunObserver::ReadStreak() {
  // Never made here: the controller needs the stored record, read during the loading scene.
  ProjectContext* app = ProjectContext::Instance();
  // On an early return dailyStreak keeps the value of the last successful read.
  if (!app || !app->hasRun() || !app->container().HasBinding<Challenges::Daily::IDailyController>()) return;
  if (auto* daily = app->container().TryResolve<Challenges::Daily::IDailyController>()) stats_.dailyStreak = daily->Streak();
}

void DailyRunObserver::OnDestroy() {
  // The handler captures this, so it must not outlive the component.
  if (Engine* engine = Engine::Current()) engine->sceneLoaded().UnsubscribeAll(this);
}

}  // namespace QV::App
