/*
 * Binds one logger for the whole app, the stored first-run flag and the event records. Most
 * records are filled by injection on request. The two start-up steps work in two stages instead:
 * the factory takes the logger and, for the first launch, the flag from the container, and the
 * lambda it returns later fills a plain record and logs it. The ads parameters are fetched in that
 * second stage.
 */
#include "services/analytics/analytics_data_installer.h"

#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "services/analytics/events/ad_result_analytics_event.h"
#include "services/analytics/events/daily_challenge_analytics_data.h"
#include "services/analytics/events/fail_restored_analytics_event.h"
#include "services/analytics/events/level_state_analytics_event.h"
#include "services/analytics/events/rank_up_data.h"
#include "services/analytics/events/startup_analytics_event.h"
#include "services/analytics/global_event_logger.h"
#include "services/remote_config/project_requirements_installer.h"
#include "services/remote_config/startup_steps.h"

namespace QV::Services::Analytics::Events {

namespace {
// Reads the ads parameters from the active remote values at each call (any thread).
auto AdsConfigReader(const InjectContext& ctx) {
  // TryResolve may give null; the reader then returns a default AdsConfig, with ads off and an
  // empty service name. The raw pointer is captured, so the installer it points to must outlive
  // the reader.
  auto* requirements = ctx.container->TryResolve<ProjectRequirementsInstaller>();
  return [requirements] { return requirements ? requirements->GetAdConfig() : AdsConfig{}; };
}
}  // namespace

void AnalyticsDataInstaller::InstallBindings(DiContainer& c) {
  // Bound under its interfaces as well as its own type, so requests for IEventLogger and IAdLogger
  // reach the same single component.
  c.BindInterfacesAndSelfTo<GlobalEventLogger>()
      .FromNewComponentOnNewObject("[Event logger]", gameObject()->transform().parent())
      .AsSingle()
      .NonLazy();
  // AsSingle keeps the first answer for later requests. CheckFreshInstall stores its key as it
  // runs, so a second call in the same run would return false.
  c.Bind<bool>().WithId("fresh_install").FromMethod([] { return CheckFreshInstall(); }).AsSingle();

  c.Bind<StartupAnalyticsEvent>().AsTransient();
  c.Bind<FirstLaunchAnalyticsEvent>().AsTransient();
  c.Bind<LevelStateAnalyticsEvent>().AsTransient();
  c.Bind<FailRestoredAnalyticsEvent>().AsTransient();
  c.Bind<AdResultAnalyticsEvent>().AsTransient();
  c.BindInterfacesAndSelfTo<RankUpData>().AsTransient();
  c.BindInterfacesAndSelfTo<ActiveDailyChallengeAnalyticsData>().AsTransient();
  c.BindInterfacesAndSelfTo<DailyChallengeDoneAnalyticsData>().AsTransient();

  // The start-up records, filled by hand: the container is not for worker threads, and the
  // shared ads parameters must not be parsed before the fetched values are active.
  c.Bind<LogStartupAnalyticsEvent>()
      .FromMethod([](const InjectContext& ctx) {
        IEventLogger* logger = ctx.container->Resolve<IEventLogger>();
        return LogStartupAnalyticsEvent([logger, ads = AdsConfigReader(ctx)](const LogKeyFormatter& _keyFormatter) {
          StartupAnalyticsEvent event;
          event.adsConfig = ads();
          event.logger = logger;
          event.Log(_keyFormatter);
        });
      })
      .AsTransient();
  c.Bind<LogFirstLaunchAnalyticsEvent>()
      .FromMethod([](const InjectContext& ctx) {
        IEventLogger* logger = ctx.container->Resolve<IEventLogger>();
        const bool fresh = ctx.container->Get<bool>("fresh_install");
        return LogFirstLaunchAnalyticsEvent([logger, fresh, ads = AdsConfigReader(ctx)](const LogKeyFormatter& _keyFormatter) {
          FirstLaunchAnalyticsEvent event;
          event.isFreshInstall = fresh;
          // On later runs Log returns before it reads adsConfig, so the remote values need not be
          // read.
          if (fresh) event.adsConfig = ads();
          event.logger = logger;
          event.Log(_keyFormatter);
        });
      })
      .AsTransient();
}

bool AnalyticsDataInstaller::CheckFreshInstall() {
  static constexpr const char* kKey = "fresh_install";
  // The key's presence decides; its stored value is never looked at.
  if (PlayerPrefs::HasKey(kKey)) return false;
  PlayerPrefs::SetInt(kKey, 1);
  // Without the immediate save, a crash later in this run could make the next start count as fresh
  // again.
  PlayerPrefs::Save();
  return true;
}

}  // namespace QV::Services::Analytics::Events
