#include "daily/daily_challenge_master_installer.h"

#include "daily/daily_controller_installer.h"
#include "daily/daily_level_properties.h"
#include "daily/daily_skip_delegate.h"
#include "daily/i_daily_controller.h"
#include "platform/di/di_container.h"
#include "timing/frame_based_timer.h"
#include "timing/i_stopwach_observable.h"

namespace QV::Challenges::Daily {

void DailyChallengeMasterInstaller::InstallBindings(DiContainer& c) {
  // The stored record, the controller and its redraw notifier.
  c.Install<DailyControllerInstaller>();
  // Its routines live on an app-wide object, so countdowns and the period's stopwatch run
  // across scene loads. One for the run, whoever binds it first.
  if (!c.HasBinding<FrameBasedTimer>())
    c.Bind<FrameBasedTimer>().FromNewComponentOnNewObject("[Frame Based Timer]").AsSingle().NonLazy();
  c.Bind<IStopwachObservable>().FromResolveGetter<IDailyController>(&IDailyController::EventTimer).AsTransient();
  c.Bind<DailySkipDelegate>()
      .FromResolveGetter<IDailyController>([](IDailyController* d) { return DailySkipDelegate([d] { d->Skip(); }); })
      .AsSingle();
  using P = DAILY_LEVEL_PROPERTIES;
  c.Bind<int>().WithId(P::ACTIVE_LEVEL).FromResolveGetter<IDailyController>(&IDailyController::ActiveLevel).AsTransient();
  c.Bind<int>().WithId(P::EXP_REWARD).FromResolveGetter<IDailyController>(&IDailyController::ExpReward).AsTransient();
  c.Bind<int>().WithId(P::SAUSE_REWARD).FromResolveGetter<IDailyController>(&IDailyController::SauseReward).AsTransient();
  c.Bind<int>().WithId(P::TIME_LIMIT).FromResolveGetter<IDailyController>(&IDailyController::LevelDuration).AsTransient();
  c.Bind<int>().WithId(P::CURRENT_STREAK).FromResolveGetter<IDailyController>(&IDailyController::Streak).AsTransient();
}

}  // namespace QV::Challenges::Daily
