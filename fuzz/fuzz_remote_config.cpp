// The remote values: a fetched document (first byte even), through the platform's fetch,
// its cache and the game's records of each key; or the cache file a past run left (first
// byte odd), read when the platform starts.
#include <cstdlib>
#include <filesystem>
#include <future>

#include "fuzz_support.h"
#include "platform/sdk/app_platform.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/sdk_workers.h"
#include "services/remote_config/ads_config.h"
#include "services/remote_config/daily_challenge_values.h"
#include "services/remote_config/features_configuration.h"
#include "services/remote_config/interstitial_trigger_config.h"
#include "services/remote_config/offer_descripion.h"
#include "services/remote_config/test_device_ids.h"

using namespace QV;
using namespace QV::Sdk;
namespace fs = std::filesystem;

namespace {

// Each parser gets the text whatever the key, so it also meets values meant for the others. The
// results are dropped, as the parsers only have to come back.
void Records(std::string_view text, std::string_view key) {
  (void)ParseAdsConfig(text, key);
  (void)ParseFeaturesConfiguration(text, key);
  (void)ParseDailyChallengeValues(text, key);
  (void)ParseOfferDescripion(text, key);
  (void)ParseTestDeviceIds(text, key);
  (void)Services::Ads::Triggers::ParseInterstitialTriggerConfig(text, key, "on_daily_start");
}

FetchResult Fetch(RemoteConfig& config, std::chrono::seconds expiry) {
  std::promise<FetchResult> done;
  // The callback refers to the local promise, which stays alive because get() below blocks until
  // the result is set.
  config.FetchAsync(expiry, [&](const FetchResult& r) { done.set_value(r); });
  return done.get_future().get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const fs::path dir = Fuzz::ScratchDir() / "remote";
  std::error_code ec;
  // Without this, a cache written for the previous input would reach this one and the result would
  // depend on the order of runs.
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "cache");
  const std::string_view text = Fuzz::AsText(data + 1, size - 1);

  PlatformSettings settings;
  settings.cacheDir = (dir / "cache").string();
  settings.fetchDelay = std::chrono::milliseconds(0);
  auto workers = std::make_shared<Workers>();

  if (data[0] % 2 == 0) {
    std::string why;
    if (auto values = RemoteConfig::ParseDocument(text, why))
      for (auto& [key, value] : *values) Records(value, key);
    // The raw text goes through the records as well, so they are exercised even when it is no
    // valid document.
    Records(text, "fuzz");

    settings.remoteConfigSource = (dir / "remote_config.json").string();
    Fuzz::WriteBytes(settings.remoteConfigSource, data + 1, size - 1);
    RemoteConfig config(settings, workers);
    const FetchResult r = Fetch(config, std::chrono::seconds(0));
    const std::optional<Values> values = RemoteConfig::ParseDocument(text, why);
    // The fetch must succeed exactly when the parser accepts the same text.
    if (r.success != values.has_value()) std::abort();
    if (r.success) {
      if (!config.Activate()) std::abort();
      // What the fetch cached is what the next run starts with.
      RemoteConfig next(settings, workers);
      // Nothing is fetched or activated on the second object, so its values can only match if they
      // came through the cache directory.
      for (auto& [key, value] : *values)
        if (next.GetValue(key).text != value || config.GetValue(key).text != value) std::abort();
    }
  } else {
    // The cache file has to be in place before the RemoteConfig below is constructed.
    Fuzz::WriteBytes(dir / "cache" / kRemoteConfigCacheFile, data + 1, size - 1);
    settings.remoteConfigSource = PZ_SOURCE_RESOURCES "/remote_config.json";
    RemoteConfig config(settings, workers);
    (void)config.GetValue("ads_params");
    (void)config.activeFetchTime();
    // Whatever the damaged or odd cache said, it must not make this fetch fail.
    const FetchResult r = Fetch(config, std::chrono::seconds(300));
    if (!r.success) std::abort();  // the shipped document always reads
    // The result is not checked here, unlike in the branch above, where false aborts.
    config.Activate();
    Records(config.GetValue("ads_params").text, "ads_params");
  }
  // Both branches have closed by now, so their RemoteConfig objects are destroyed before the
  // workers they share shut down.
  workers->Shutdown();
  return 0;
}
