#include "app/daily_run_observer.h"

#include "daily/daily_reward_screen.h"
#include "daily/i_daily_controller.h"
#include "navigation/scene_type.h"
#include "platform/di/project_context.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace QV::App {

void DailyRunObserver::Awake() {
  Engine::Current()->sceneLoaded().Subscribe(this, [this](Scene& s) { OnSceneLoaded(s.buildIndex()); });
}

void DailyRunObserver::OnSceneLoaded(int buildIndex) {
  if (attempt_ && !solved_) ++stats_.dailyFailed;
  attempt_ = buildIndex == int(SCENE_TYPE::DAILY_SCENE);
  solved_ = false;
  if (buildIndex == int(SCENE_TYPE::MAIN_SCENE) || attempt_) ReadStreak();
}

void DailyRunObserver::ReadStreak() {
  // Never made here: the controller needs the stored record, read during the loading scene.
  ProjectContext* app = ProjectContext::Instance();
  if (!app || !app->hasRun() || !app->container().HasBinding<Challenges::Daily::IDailyController>()) return;
  if (auto* daily = app->container().TryResolve<Challenges::Daily::IDailyController>()) stats_.dailyStreak = daily->Streak();
}

void DailyRunObserver::Update() {
  if (!attempt_ || solved_) return;
  // An open screen sits at the root of its scene: the roots are enough, and few.
  Scene& s = Engine::Current()->activeScene();
  for (int i = 0; i < s.rootCount(); ++i)
    if (s.GetRoot(i)->name == Challenges::Daily::DailyRewardScreen::kScreenId) {
      solved_ = true;
      ++stats_.dailySolved;
      return;
    }
}

void DailyRunObserver::OnDestroy() {
  if (Engine* engine = Engine::Current()) engine->sceneLoaded().UnsubscribeAll(this);
}

}  // namespace QV::App
