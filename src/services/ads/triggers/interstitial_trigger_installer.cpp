/*
 * Binds the daily challenge triggers and finds each one's settings from the id it was requested
 * by. Making a trigger asks for a configuration without an id; that opens a sub-container, whose
 * id-less binding climbs the request chain to the trigger's id and asks again with it. The second
 * request ends in the remote configuration entry.
 */
#include "services/ads/triggers/interstitial_trigger_installer.h"

#include <optional>

#include "platform/di/di_container.h"
#include "services/ads/triggers/call_count_based_interstitial_trigger.h"
#include "services/ads/triggers/interstitial_trigger_type.h"
#include "services/remote_config/project_requirements_installer.h"

namespace QV::Services::Ads::Triggers {

void InterstitialTriggerInstaller::InstallBindings(DiContainer& c) {
  // Each binding caches its own trigger, so the two touch counts stay separate.
  c.Bind<ITrigger>().WithId(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_CLOSE).To<CallCountBasedInterstitialTrigger>().AsCached();
  c.Bind<ITrigger>().WithId(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_START).To<CallCountBasedInterstitialTrigger>().AsCached();
  // Must stay transient: a cached result would give the second trigger the settings found for the
  // first.
  c.Bind<InterstitialTriggerConfig>().FromSubContainerResolve().ByInstaller<TriggerConfigInstaller>().AsTransient();
}

void TriggerConfigInstaller::InstallBindings(DiContainer& c) {
  c.Bind<CallCountBasedInterstitialTrigger>().AsCached();
  c.Bind<InterstitialTriggerConfig>()
      .WithId(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_CLOSE)
      .FromResolveGetter<ProjectRequirementsInstaller>(
          [](ProjectRequirementsInstaller* p) { return p->ParseInterstitialTrigger("on_daily_close"); })
      .AsCached();
  c.Bind<InterstitialTriggerConfig>()
      .WithId(INTERSTITIAL_TRIGGER_TYPE::DAILY_CHALLENGE_START)
      .FromResolveGetter<ProjectRequirementsInstaller>(
          [](ProjectRequirementsInstaller* p) { return p->ParseInterstitialTrigger("on_daily_start"); })
      .AsCached();
  // Two levels up: this binding <- the trigger's config field <- the trigger, asked by its id.
  c.Bind<InterstitialTriggerConfig>()
      .FromMethod([](const InjectContext& ctx) {
        const InjectContext* field = ctx.parent;
        const InjectContext* trigger = field ? field->parent : nullptr;
        // A configuration requested outside an identified trigger is inactive, so its trigger
        // neither counts nor shows.
        if (!trigger || trigger->id.empty()) return InterstitialTriggerConfig(false, 0, "");
        // For a trigger asked by DAILY_CHALLENGE_START this request carries that id, matches the
        // binding above and parses "on_daily_start". Without the id it would come back to this
        // method.
        InjectContext byId{ctx.container, TypeOf<InterstitialTriggerConfig>(), trigger->id};
        byId.parent = &ctx;
        std::optional<InterstitialTriggerConfig> config;
        detail::Requests::Value<InterstitialTriggerConfig>(byId, config);
        // If the request left no value, the trigger is inactive.
        return config.value_or(InterstitialTriggerConfig(false, 0, ""));
      })
      .AsCached();
}

}  // namespace QV::Services::Ads::Triggers
