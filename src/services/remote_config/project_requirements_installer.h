#pragma once
// App-wide: the app platform, the remote values as typed records, the preferences, the
// main-thread work queue, and the requirement check the loading scene waits for.
//
// The requirements pass through three states: waiting for the platform (no app handle),
// fetching (the handle, not ready), ready (both). The platform's dependency check and the
// fetch complete on the platform's worker threads; the app handle and the ready flag are
// published from there atomically and read by the main thread once per frame.
//
// Records are parsed from the active remote values when first resolved (the offer at
// every request); a malformed value is logged and reads as zero. A development build
// (Application::isDebugBuild) reads every key with "_dev" appended, except
// "test_device_ids"; the suffix is taken at each read.
//
// The installer lives with the app-wide container. It shuts the platform down (waiting for
// a completion under way) when the application ends or the container is disposed.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/di/installer.h"
#include "platform/engine/component.h"
#include "platform/core/disposable.h"
#include "services/remote_config/ads_config.h"
#include "services/remote_config/daily_challenge_values.h"
#include "services/remote_config/features_configuration.h"
#include "services/remote_config/interstitial_trigger_config.h"
#include "services/remote_config/offer_descripion.h"

namespace QV {

namespace Sdk {
class AppPlatform;
class App;
struct FetchResult;
}  // namespace Sdk

class ProjectRequirementsInstaller : public Component, public Installer, public IDisposable {
 public:
  // The cache age the fetch accepts.
  static constexpr int kCacheExpirationSeconds = 5 * 60;

  ProjectRequirementsInstaller();
  ~ProjectRequirementsInstaller() override;

  void InstallBindings(DiContainer& c) override;
  void Dispose() override;

  // The key read for `name`: with "_dev" in a development build, except "test_device_ids".
  static std::string Key(std::string_view name);

  // The parse operations, each from the active values of its key (see above).
  AdsConfig GetAdConfig() const;
  FeaturesConfiguration ParseFeaturesConfig() const;
  DailyChallengeValues DailyChallengeConfig() const;
  OfferDescripion Offer() const;
  Services::Ads::Triggers::InterstitialTriggerConfig ParseInterstitialTrigger(const std::string& _key) const;

  // Any thread. The test device ids, absent until the fetch has completed.
  std::optional<std::vector<std::string>> TestDevices() const;
  // Any thread. Whether the platform's app handle has arrived, and whether the fetched
  // values are active and the start-up events sent.
  bool hasApp() const;
  bool isReady() const;
  // Any thread. The platform's default app; nullptr until the dependency check passed.
  Sdk::App* app() const;

  // The platform (for tests and the services that share it); valid after InstallBindings.
  Sdk::AppPlatform& platform() { return *platform_; }

 protected:
  void OnDestroy() override;

 private:
  struct State;
  void StartFetchWhenAppArrives();
  void RemoteDataFetched(const Sdk::FetchResult& fetched);
  const FeaturesConfiguration& SharedFeatures() const;
  std::string Text(std::string_view name) const;
  void Shutdown();

  std::shared_ptr<State> state_;
  std::unique_ptr<Sdk::AppPlatform> platform_;
  DiContainer* container_ = nullptr;
};

}  // namespace QV
