/*
 * Binds what the daily scene needs to play the controller's current level. One DailyChallenge acts
 * as both level owner and restorator, and the exit, score, restart and restore callbacks all
 * forward to it. The level and the time limit come from the app-wide controller.
 */
#include "daily/daily_challenge_monitoring_installer.h"

#include <functional>

#include "daily/daily_challenge.h"
#include "daily/daily_level_properties.h"
#include "daily/i_daily_controller.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/level_timer.h"
#include "platform/di/di_container.h"
#include "progress/i_game_progress_flow.h"
#include "progress/score_container.h"
#include "restoration/sause_consumer.h"

namespace QV::Challenges::Daily {

void TriggerHighlightSystem::operator()() const {
  // Without a container the call does nothing.
  if (!container_) return;
  container_->Inject(container_->Resolve<IngredientHighlight>());
}

void DailyChallengeMonitoringInstaller::InstallBindings(DiContainer& c) {
  // The owner's level is the controller's; everyone else asks the owner.
  c.Bind<ILevelStructure>()
      .FromResolveGetter<IDailyController>([](IDailyController* d) { return d->DailyLevel(); })
      .AsTransient()
      .WhenInjectedInto<ILevelOwner>();
  // Redirects the level timer's duration to the controller's time limit, so the timer itself needs
  // no knowledge of the daily challenge.
  c.Bind<int>().WithId(LevelTimer::kDurationId).FromResolve<int>(DAILY_LEVEL_PROPERTIES::TIME_LIMIT).AsTransient();
  // Single, because the interfaces bound next resolve to it: a restore and an exit must act on the
  // same level state.
  c.Bind<DailyChallenge>().AsSingle();
  c.Bind<IRestorator, ILevelOwner>().To<DailyChallenge>().FromResolve();
  c.Bind<OnFailRestored>()
      .FromResolveGetter<DailyChallenge>([](DailyChallenge* d) { return OnFailRestored([d] { d->Restore(); }); })
      .AsTransient();
  c.Bind<LevelExitDelegate>()
      .FromResolveGetter<ILevelOwner>([](ILevelOwner* o) { return LevelExitDelegate([o] { o->ExitLevel(); }); })
      .AsSingle();
  c.Bind<States::AddPlayerScoreReward>()
      .FromResolveGetter<ILevelOwner>([](ILevelOwner* o) { return States::AddPlayerScoreReward([o](int amount) { o->AddScore(amount); }); })
      .AsSingle();
  c.Bind<RestartLevelDelegate>()
      .FromResolveGetter<ILevelOwner>([](ILevelOwner* o) { return RestartLevelDelegate([o] { o->RestartLevel(); }); })
      .AsSingle();
  // Non-lazy, so the timer exists even if nothing in the scene asks for it.
  c.Bind<LevelTimer>().FromNewComponentOnNewObject(kTimerObject).AsSingle().NonLazy();
  c.Bind<SauseConsumer>().AsTransient();
  c.Bind<std::function<void()>>().WithId(kHighlightId).FromInstance(std::function<void()>(TriggerHighlightSystem(&c))).AsSingle();
}

}  // namespace QV::Challenges::Daily
