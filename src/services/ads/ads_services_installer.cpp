/*
 * Binds the ad services into the container and routes the ad delegates to one provider. The
 * delegates capture the installer and go through Provider(), which picks the network from the
 * configuration on first use and remembers the answer, even when it is none. Quit, disposal,
 * destruction of the component and the destructor all lead to Shutdown, where only the first call
 * acts.
 */
#include "services/ads/ads_services_installer.h"

#include <functional>
#include <vector>

#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/object.h"
#include "platform/engine/application.h"
#include "platform/sdk/ads_placement_network.h"
#include "platform/sdk/ads_unit_network.h"
#include "services/ads/ad_delegates.h"
#include "services/ads/ad_responsible.h"
#include "services/ads/ads_debug_buttons.h"
#include "services/ads/i_rewarded_request_listener.h"
#include "services/ads/placement_ads_provider.h"
#include "services/ads/triggers/interstitial_trigger_installer.h"
#include "services/ads/unit_id_ads_provider.h"
#include "services/analytics/events/ad_result_analytics_event.h"
#include "services/analytics/i_event_logger.h"
#include "services/remote_config/ads_config.h"
#include "services/remote_config/startup_steps.h"

namespace QV::Services::Ads {

// Held by the container, so that disposing the container ends the provider (a scene
// component that may outlive it) while the policy the provider uses is still there.
class ProviderTeardown : public IDisposable {
 public:
  void Dispose() override {
    // Yields nothing if no provider component was recorded or it is already gone; a provider that
    // is not disposable is skipped.
    if (Component* c = provider.get())
      if (auto* d = dynamic_cast<IDisposable*>(c)) d->Dispose();
  }
  // Filled by Provider() once it has made a component; empty until then.
  Handle<Component> provider;
};

namespace {
// Compared exactly with the configured service name, in GatherKeys and in InitializeProvider, so
// both must know the same names.
constexpr const char* kUnitIdService = "korvid";
constexpr const char* kPlacementService = "selvan";
}  // namespace

AdsServicesInstaller::~AdsServicesInstaller() { Shutdown(); }

void AdsServicesInstaller::InstallBindings(DiContainer& c) {
  // Set first: the bound lambdas reach the container through this member when they run.
  container_ = &c;
  // Has to be a single instance, because Provider() fills the handle in the same object that the
  // container later disposes.
  c.Bind<ProviderTeardown>().AsSingle();
  c.Install<Triggers::InterstitialTriggerInstaller>();
  c.Bind<AdKeys>().FromMethod([this] { return GatherKeys(); }).AsSingle();
  // Goes through Provider(), so injected users and the delegates share one provider. The result
  // may be null.
  c.Bind<IAdsProvider>().FromMethod([this] { return Provider(); }).AsSingle();
  c.Bind<IAdOfferResponsible>().To<AdResponsible>().AsSingle();
  c.Bind<Sdk::UnitAds::AdRequest>().FromMethod([this] { return ConfigureRequest(); }).AsSingle();
  c.Bind<Sdk::UnitAds::RewardBasedVideoAd>().FromInstance(&Sdk::UnitAds::RewardBasedVideoAd::Instance());

  c.Bind<ShowBanner>().FromInstance(ShowBanner([this] {
    if (IAdsProvider* p = Provider()) p->ShowBanner();
  })).AsSingle();
  c.Bind<ShowInterstitialAd>().FromInstance(ShowInterstitialAd([this] {
    if (IAdsProvider* p = Provider()) p->ShowDesignatedInterstitial();
  })).AsSingle();
  // The listeners hear of the request even when there is no provider and no show follows.
  c.Bind<ShowRewardedVideo>().FromInstance(ShowRewardedVideo([this] {
    // Before the show: a provider may report the outcome at once.
    for (IRewardedRequestListener* l : container_->ResolveAll<IRewardedRequestListener>()) l->RewardedVideoRequested();
    if (IAdsProvider* p = Provider()) p->ShowRewarded();
  })).AsSingle();
  c.Bind<IsRewardedLoaded>().FromInstance(IsRewardedLoaded([this] {
    IAdsProvider* p = Provider();
    return p && p->IsRewardedAvailable();
  })).AsSingle();
  c.Bind<IsRewardedReady>().FromInstance(IsRewardedReady([this] {
    IAdsProvider* p = Provider();
    return p && p->IsRewardedReady();
  })).AsSingle();
  c.Bind<IsInterstitialVisible>().FromInstance(IsInterstitialVisible([this] {
    IAdsProvider* p = Provider();
    return p && p->IsInterstitialVisible();
  })).AsSingle();
  c.Bind<InterstitialOnSaver>().FromInstance(InterstitialOnSaver([this] { ShowInterstitialOnSaver(); })).AsSingle();
  // The bare function type says nothing of its purpose, so the id is what tells this binding
  // apart.
  c.Bind<std::function<void()>>()
      .WithId("log_interstitial")
      .FromInstance(std::function<void()>([this] { LogInterstitialViewed(); }))
      .AsSingle();
  c.Bind<ShowInterstitialAdImmediate>().FromInstance(ShowInterstitialAdImmediate([this] {
    if (IAdsProvider* p = Provider()) p->ShowInterstitialImmediate();
  })).AsSingle();
  // Start-up creates the provider once the remote values are active.
  c.Bind<CreateAdsProvider>().FromInstance(CreateAdsProvider([this] { Provider(); })).AsSingle();

  // Subscribed under this, the key by which Shutdown removes it again.
  Application::OnQuit().Subscribe(this, [this] { Shutdown(); });
  if (Application::isDebugBuild() && gameObject()) gameObject()->AddComponent<AdsDebugButtons>()->SetContainer(&c);
}

AdKeys AdsServicesInstaller::GatherKeys() {
  const AdsConfig config = container_->Get<AdsConfig>();
  if (!config.Active) return {};
  if (config.Service == kUnitIdService)
    return AdKeys(RealAndroidAppId, RealAndroidRewardedKey, RealAndroidInterstitialKey, RealAndroidBannerKey);
  if (config.Service == kPlacementService)
    return AdKeys(kPlacementGameId, kPlacementRewardedId, kPlacementInterstitialId, kPlacementBannerId);
  Debug::Log(Format("AdService :: uknown ad service :: {0}", config.Service));
  return {};
}

// The optional tells "not asked yet" from "asked, and there is none", so a null answer is kept and
// not tried again. The first call thus settles the network for this installer; a call before the
// remote values are active would settle it on the values of that moment.
IAdsProvider* AdsServicesInstaller::Provider() {
  if (!provider_) {
    // The network's keys are gathered first, also when no provider follows, so an unknown
    // service is reported for the keys and for the provider.
    container_->Resolve<AdKeys>();
    // Stored only after creation returns, so a provider must not ask for IAdsProvider while it is
    // being made: that would start a second creation.
    provider_ = InitializeProvider();
    if (auto* component = dynamic_cast<Component*>(*provider_))
      container_->Resolve<ProviderTeardown>()->provider = HandleOf(component);
  }
  return *provider_;
}

// Makes a new component at each call and remembers nothing. Go through Provider(), which also
// registers the component for teardown.
IAdsProvider* AdsServicesInstaller::InitializeProvider() {
  const AdsConfig config = container_->Get<AdsConfig>();
  if (!config.Active) return nullptr;
  if (config.Service == kUnitIdService) return container_->InstantiateComponentOnNewObject<UnitIdAdsProvider>(kUnitIdService);
  if (config.Service == kPlacementService)
    return container_->InstantiateComponentOnNewObject<PlacementAdsProvider>(kPlacementService);
  Debug::Log(Format("AdService :: uknown ad service :: {0}", config.Service));
  return nullptr;
}

Sdk::UnitAds::AdRequest AdsServicesInstaller::ConfigureRequest() {
  Sdk::UnitAds::AdRequest request;
  request.AddExtra("max_ad_content_rating", "G");
  for (const std::string& id : container_->Get<std::vector<std::string>>(Injection::Optional{"test_ids"}))
    request.AddTestDevice(id);
  return request;
}

void AdsServicesInstaller::ShowInterstitialOnSaver() {
  // Counted also when ads are off.
  ++immediateInterstitialRequestCount;
  const AdsConfig config = container_->Get<AdsConfig>();
  // With a setting of 3, the first two calls return here and the third resets the count and asks;
  // with 0 or 1 every call asks. The reset comes before the provider is looked up, so a round is
  // used up even when nothing can be shown.
  if (immediateInterstitialRequestCount < config.InterstitialOnSaverUse) return;
  immediateInterstitialRequestCount = 0;
  if (IAdsProvider* p = Provider()) p->ShowInterstitialImmediate();
}

void AdsServicesInstaller::LogInterstitialViewed() {
  // The ad result record carries the attribution token and the player's level, rank and
  // score; a container without the analytics records logs nothing.
  using Analytics::Events::AdResultAnalyticsEvent;
  // The lookup is optional, so an unset logger is the sign that the records are not bound.
  auto event = container_->Get<AdResultAnalyticsEvent>(Injection::Optional{});
  if (event.logger)
    event.Log(AdResultAnalyticsEvent::kInterstitialViewToken, Analytics::LogKeyFormatter("ad", "interstitial", "view"));
}

void AdsServicesInstaller::Shutdown() {
  if (shutDown_) return;
  // Set before the work, so a call that comes back in during the shutdown returns at once.
  shutDown_ = true;
  Application::OnQuit().UnsubscribeAll(this);
  // Both networks are stopped, whichever was chosen. The provider itself is ended separately, by
  // ProviderTeardown.
  Sdk::UnitAds::Shutdown();
  Sdk::PlacementAds::Shutdown();
}

void AdsServicesInstaller::Dispose() { Shutdown(); }

void AdsServicesInstaller::OnDestroy() { Shutdown(); }

}  // namespace QV::Services::Ads
