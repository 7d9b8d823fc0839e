#pragma once
// The unit-id ad network stand-in: addressed by an app id and one ad unit id per format.
// Ads are loaded ahead and shown on demand; the network keeps a single rewarded-video
// object. As with the real SDK, every event arrives on the network's own threads, never
// on the main thread; loads, shows and destruction are asked from the main thread (a
// closed-interstitial handler may also destroy and load on the network's thread).
//
// Behaviour (fill rate, load delay, failures, how videos end) comes from the stand-in
// settings file (ads_standin_settings.h, section "korvid"), read on first use after a
// Shutdown. Shows go to the AdOverlay of the running engine.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/ads_sdk_event.h"

namespace QV::Sdk::UnitAds {

// What a load asks for: extra parameters and the devices treated as test devices.
class AdRequest {
 public:
  AdRequest& AddExtra(std::string key, std::string value) {
    extras_.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  AdRequest& AddTestDevice(std::string id) {
    testDevices_.push_back(std::move(id));
    return *this;
  }
  const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
  const std::vector<std::string>& testDevices() const { return testDevices_; }

 private:
  std::vector<std::pair<std::string, std::string>> extras_;
  std::vector<std::string> testDevices_;
};

enum class AdSize { Banner };
enum class AdPosition { Top, Bottom };

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

// A banner: shown by the network as soon as it has loaded. Main thread.
class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView() { Destroy(); }
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  SdkEvent<>& OnAdLoaded();
  SdkEvent<std::string>& OnAdFailedToLoad();  // the network's message
  SdkEvent<>& OnAdClosed();                    // the player closed it
  void LoadAd(const AdRequest& request);
  // Takes it off the screen; no event follows. Twice is harmless.
  void Destroy();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// An interstitial: load, then show once loaded.
class InterstitialAd {
 public:
  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd() { Destroy(); }
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  SdkEvent<>& OnAdLoaded();
  SdkEvent<std::string>& OnAdFailedToLoad();
  SdkEvent<>& OnAdClosed();
  void LoadAd(const AdRequest& request);
  // Any thread.
  bool IsLoaded() const;
  // Main thread. False (nothing shown) unless loaded, or while another ad is up.
  bool Show();
  // No event follows. Any thread; twice is harmless.
  void Destroy();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

void Shutdown();

// The network's one rewarded-video object.
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();

  SdkEvent<>& OnAdLoaded();
  SdkEvent<std::string>& OnAdFailedToLoad();
  SdkEvent<Reward>& OnAdRewarded();      // the video has played: pay the reward (then Closed)
  SdkEvent<>& OnAdClosed();
  SdkEvent<>& OnAdLeavingApplication();  // the player left the game from the ad (then Closed)
  // Ignored while a video is loading or loaded.
  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const;
  // Main thread; nothing unless loaded.
  void Show();

  struct Core;

 private:
  friend void Shutdown();
  RewardBasedVideoAd();
  std::shared_ptr<Core> core_;
};

// Stops the network's threads: waiting events are dropped, one under way ends first; the
// loaded ads are forgotten. The next use starts again with the settings file read anew.
// Main thread, not from an event handler.
void Shutdown();

}  // namespace QV::Sdk::UnitAds
