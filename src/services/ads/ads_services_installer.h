#pragma once
// App-wide: the ad network the remote configuration chose ("korvid": the unit-id network,
// "selvan": the placement network, anything else or ads off: none), its keys and its
// provider (made on first request, normally from the main-thread work queue once the
// remote values are active), the ad offer policy, the interstitial triggers, the unit-id
// network's request settings and rewarded-video object, and the ad delegates.
//
// Every delegate asks for the provider at each call; without one the questions answer
// false and the shows do nothing. The networks' threads are stopped when the application
// ends or the container is disposed.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/disposable.h"
#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "services/ads/ad_keys.h"

namespace QV {
class DiContainer;
namespace Sdk::UnitAds {
class AdRequest;
}
}  // namespace QV

namespace QV::Services::Ads {

class IAdsProvider;

class AdsServicesInstaller : public Component, public Installer, public IDisposable {
 public:
  // The unit-id network's ids (scene data).
  std::string RealAndroidAppId = "korvid-app-5093177214";
  std::string RealAndroidRewardedKey = "korvid-unit-5093177214-rewarded";
  std::string RealAndroidInterstitialKey = "korvid-unit-5093177214-interstitial";
  std::string RealAndroidBannerKey = "korvid-unit-5093177214-banner";

  ~AdsServicesInstaller() override;
  void InstallBindings(DiContainer& c) override;
  void Dispose() override;

  AdKeys GatherKeys();
  // The provider for the configured service, made now; null for none.
  IAdsProvider* InitializeProvider();
  Sdk::UnitAds::AdRequest ConfigureRequest();
  void ShowInterstitialOnSaver();
  void LogInterstitialViewed();

 protected:
  void OnDestroy() override;

 private:
  IAdsProvider* Provider();
  void Shutdown();

  DiContainer* container_ = nullptr;
  std::optional<IAdsProvider*> provider_;  // set once asked: the provider, or null for none
  std::int32_t immediateInterstitialRequestCount = 0;
  bool shutDown_ = false;
};

}  // namespace QV::Services::Ads
