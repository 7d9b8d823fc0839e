/*
 * Binds the screen's parts under conditions that run when a part is resolved, so one set of
 * bindings covers each outcome of a failed table. Flags pick the ticker, the payment call and the
 * clip, while the facade is picked from the losing state itself. The flags and that state must
 * therefore agree, and be resolvable from the same container before the screen is injected.
 */
#include "restoration/restore_screen_components_installer.h"

#include "platform/audio/audio_clip.h"
#include "platform/di/di_container.h"
#include "restoration/losing_state.h"
#include "restoration/restoration_ui_screen.h"
#include "restoration/ticker_view.h"

namespace QV {

using UI::Elements::ISubviewModel;
using UI::Elements::TickerView;
using UI::Screens::RestorationUIScreen;

namespace {
// The flag is captured by value because the returned condition outlives this call.
std::function<bool(const InjectContext&)> Flag(RESTORATION_AVAILABILITY flag) {
  return [flag](const InjectContext& ctx) { return ctx.container->Get<bool>(flag); };
}
// The fail sound is the screen's alone: the scene's buttons keep their own clip.
std::function<bool(const InjectContext&)> ScreenAnd(bool nothing) {
  return [nothing](const InjectContext& ctx) {
    return ctx.InjectingInto<RestorationUIScreen>() && ctx.container->Get<bool>(RESTORATION_AVAILABILITY::NOTHING) == nothing;
  };
}
}  // namespace

void RestoreScreenComponentsInstaller::InstallBindings(DiContainer& c) {
  using Ticker = ISubviewModel<TickerView>;
  c.Bind<Ticker>().To<TickerView>().FromComponentInNewTemplate(sauseTicker).AsTransient().When(Flag(RESTORATION_AVAILABILITY::SAUSE_SAVER));
  c.Bind<Ticker>().To<TickerView>().FromComponentInNewTemplate(adsTicker).AsTransient().When(Flag(RESTORATION_AVAILABILITY::REWARDED_AD));
  c.Bind<Ticker>().FromMethod([]() -> Ticker* { return nullptr; }).AsTransient().When(Flag(RESTORATION_AVAILABILITY::NOTHING));
  // Sauce is tested before the ad, so with both available the screen listens to the sauce facade.
  // A target other than the screen gets null.
  c.Bind<IUsageFacade>()
      .FromMethod([](const InjectContext& ctx) -> IUsageFacade* {
        if (!ctx.InjectingInto<RestorationUIScreen>()) return nullptr;
        const LosingState state = ctx.container->Get<LosingState>();
        if (state.IsRestorationUnavailable) return nullptr;
        if (state.IsSauseAvailable) return ctx.container->Resolve<IUsageFacade>(RESTORATION_FACADE_ID::SAUSE);
        if (state.IsRewardedAvailable) return ctx.container->Resolve<IUsageFacade>(RESTORATION_FACADE_ID::ADS);
        return nullptr;
      })
      .AsTransient()
      .WhenInjectedInto<RestorationUIScreen, Services::Analytics::Events::FailRestoredAnalyticsEvent>();
  // NOTHING has no such binding, as its ticker is null and asks for no delegate. The lambda holds
  // a raw restorator pointer, so the restorator must outlive the delegate.
  c.Bind<ProceedRestorationDelegate>()
      .FromResolveGetter<IRestorator>([](IRestorator* r) { return ProceedRestorationDelegate([r] { r->UseSause(); }); })
      .AsTransient()
      .When(Flag(RESTORATION_AVAILABILITY::SAUSE_SAVER));
  c.Bind<ProceedRestorationDelegate>()
      .FromResolveGetter<IRestorator>([](IRestorator* r) { return ProceedRestorationDelegate([r] { r->UseAds(); }); })
      .AsTransient()
      .When(Flag(RESTORATION_AVAILABILITY::REWARDED_AD));
  c.Bind<AudioClipRef>().FromMethod([] { return AudioClip::Load(kFailSound); }).AsCached().When(ScreenAnd(true));
  // An empty clip still fills the screen's clip parameter when a continue is offered.
  c.Bind<AudioClipRef>().FromMethod([] { return AudioClipRef(); }).AsTransient().When(ScreenAnd(false));
  // The screen opens the level-up screen straight from its scene's container.
  c.Bind<DiContainer>().FromMethod([&c] { return &c; }).WhenInjectedInto<RestorationUIScreen>();
}

}  // namespace QV
