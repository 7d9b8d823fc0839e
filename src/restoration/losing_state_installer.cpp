#include "restoration/losing_state_installer.h"

#include "platform/di/di_container.h"
#include "progress/player_properties.h"
#include "restoration/losing_state.h"
#include "restoration/sause_consumer.h"
#include "services/ads/ad_delegates.h"
#include "services/remote_config/feature_option_type.h"
#include "services/remote_config/features_configuration.h"

namespace QV {

bool LosingStateInstaller::SauseCheck(DiContainer& c) { return c.Get<int>(PLAYER_PROPERTIES::SAUSES) > 0; }

bool LosingStateInstaller::RewardedLoaded(DiContainer& c) {
  // Without ads services nothing is ever loaded.
  const IsRewardedLoaded loaded = c.Get<IsRewardedLoaded>(Injection::Optional{});
  return loaded && loaded();
}

void LosingStateInstaller::InstallBindings(DiContainer& c) {
  c.Bind<LosingState>().AsTransient();
  // The sauce payer refreshes this scene's widgets.
  c.Bind<DiContainer>().FromMethod([&c] { return &c; }).WhenInjectedInto<SauseConsumer>();
  c.Bind<bool>()
      .WithId(RESTORATION_AVAILABILITY::SAUSE_SAVER)
      .FromMethod([](const InjectContext& ctx) { return SauseCheck(*ctx.container); })
      .AsTransient();
  // A sauce always takes precedence over a video.
  c.Bind<bool>()
      .WithId(RESTORATION_AVAILABILITY::REWARDED_AD)
      .FromMethod([](const InjectContext& ctx) { return !SauseCheck(*ctx.container) && RewardedLoaded(*ctx.container); })
      .AsTransient();
  c.Bind<bool>()
      .WithId(RESTORATION_AVAILABILITY::NOTHING)
      .FromMethod([](const InjectContext& ctx) { return !SauseCheck(*ctx.container) && !RewardedLoaded(*ctx.container); })
      .AsTransient();
  c.Bind<float>()
      .WithId(FEATURE_OPTION_TYPE::RESTART_DELAY)
      .FromResolveGetter<FeaturesConfiguration>(&FeaturesConfiguration::RestartDelayTime)
      .AsCached();
  // The conditional binding wins while it holds: with nothing to offer, the restart
  // button needs only its own fixed wait.
  c.Bind<float>()
      .WithId(FEATURE_OPTION_TYPE::RESTART_DELAY)
      .FromInstance(0.0f)
      .When([](const InjectContext& ctx) { return ctx.container->Get<bool>(RESTORATION_AVAILABILITY::NOTHING); });
}

}  // namespace QV
