/*
 * Simulates an ad network in which a placement loads, becomes ready and is used up by a
 * full-screen ad. Polling IsReady once initialisation has completed starts a load;
 * GetPlacementContent then hands out an object whose Show puts the ad on the shared overlay and
 * reports the result through a callback. Delays are tasks posted to the runtime, and one mutex
 * guards the state they share with callers. It is released before the overlay is called.
 */
#include "platform/sdk/ads_placement_network.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include "platform/core/format.h"
#include "platform/sdk/ads_overlay.h"
#include "platform/sdk/ads_runtime.h"

namespace QV::Sdk::PlacementAds {

namespace {

struct Placement {
  // ready means the load has ended, filled that it brought an ad, so a placement can be ready with
  // nothing to show.
  bool loading = false, ready = false, filled = false;
};

struct State {
  std::mutex mutex;
  bool initializing = false, initialized = false, testMode = false;
  std::string gameId;
  std::map<std::string, Placement> placements;
};

AdRuntime& Runtime() {
  static AdRuntime runtime(&AdsStandInSettings::placement);
  return runtime;
}
State& S() {
  static State s;
  return s;
}

bool IsRewardedPlacement(const std::string& id) { return id.rfind("rewarded", 0) == 0; }

// Starts loading p (with the lock held) unless it is loading, ready or cannot load.
void LoadLocked(const std::string& id, Placement& p, const AdNetworkBehaviour& b) {
  if (p.loading || p.ready || b.failLoad) return;
  p.loading = true;
  // The task takes the mutex the caller already holds, so it must not run inside Post. It carries
  // the id rather than a reference because Shutdown may clear the map first.
  Runtime().Post(std::chrono::milliseconds(b.loadDelayMs), [id] {
    const bool filled = Runtime().DrawFill();
    std::lock_guard lock(S().mutex);
    auto it = S().placements.find(id);
    if (it == S().placements.end()) return;
    it->second.loading = false;
    it->second.ready = true;
    it->second.filled = filled;
  });
}

}  // namespace

const char* NameOf(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "Failed";
}

void Initialize(const std::string& gameId, bool testMode) {
  const AdNetworkBehaviour b = Runtime().behaviour();
  {
    std::lock_guard lock(S().mutex);
    // Repeated calls change nothing: the first game id and test mode stay until Shutdown.
    if (S().initializing || S().initialized) return;
    S().initializing = true;
    S().gameId = gameId;
    S().testMode = testMode;
  }
  Runtime().Post(std::chrono::milliseconds(b.initDelayMs), [] {
    std::lock_guard lock(S().mutex);
    S().initialized = true;
  });
}

bool IsInitialized() {
  std::lock_guard lock(S().mutex);
  return S().initialized;
}

bool testMode() {
  std::lock_guard lock(S().mutex);
  return S().testMode;
}

bool IsReady(const std::string& placementId) {
  const AdNetworkBehaviour b = Runtime().behaviour();
  std::lock_guard lock(S().mutex);
  if (!S().initialized) return false;
  Placement& p = S().placements[placementId];
  // Asking is what starts the load, so the first call for a placement returns false.
  LoadLocked(placementId, p, b);
  return p.ready;
}

std::shared_ptr<PlacementContent> GetPlacementContent(const std::string& placementId) {
  std::lock_guard lock(S().mutex);
  auto it = S().placements.find(placementId);
  // Taken once: an object already handed out does not follow later changes to the placement.
  const bool showable = it != S().placements.end() && it->second.ready && it->second.filled;
  return std::make_shared<PlacementContent>(placementId, showable, IsRewardedPlacement(placementId));
}

bool PlacementContent::Show(std::function<void(ShowResult)> finished) {
  AdOverlay* overlay = AdOverlay::Get();
  if (!showable_ || !overlay || overlay->showing()) return false;
  const AdNetworkBehaviour b = Runtime().behaviour();
  FullScreenAd ad{"selvan", rewarded_, rewarded_ ? b.videoSeconds : b.interstitialSeconds, b.interstitialSeconds, false};
  ForcedResult forced = ForcedResult::None;
  if (rewarded_) {
    // A negative skipAfterSeconds rules out skipping: with a 15-second video, 5 offers the close
    // button at 5 seconds and -1 at 15.
    ad.closableAfter = b.skipAfterSeconds >= 0 ? b.skipAfterSeconds : b.videoSeconds;
    forced = b.rewardedResult;
    if (forced == ForcedResult::Failed) ad.unavailable = true;
    if (forced == ForcedResult::Skipped || forced == ForcedResult::Leave) ad.closableAfter = 0;
  }
  {
    // Shown content is used up: the placement loads its next ad.
    std::lock_guard lock(S().mutex);
    Placement& p = S().placements[placementId_];
    p.ready = false;
    LoadLocked(placementId_, p, b);
  }
  overlay->Show(ad, [finished = std::move(finished), forced](AdEnd end) {
    ShowResult result = end == AdEnd::Played ? ShowResult::Finished
                        : end == AdEnd::Unavailable ? ShowResult::Failed
                                                    : ShowResult::Skipped;
    // A forced result wins over what happened on screen, so a forced skip reports Skipped even if
    // the ad played to its end.
    if (forced == ForcedResult::Skipped || forced == ForcedResult::Leave) result = ShowResult::Skipped;
    if (forced == ForcedResult::Failed) result = ShowResult::Failed;
    if (finished) finished(result);
  });
  showable_ = false;
  return true;
}

void ShowBanner(const std::string& placementId) {
  {
    std::lock_guard lock(S().mutex);
    auto it = S().placements.find(placementId);
    // Unlike IsReady this starts no load, and showing a banner leaves the placement ready.
    if (it == S().placements.end() || !it->second.ready || !it->second.filled) return;  // nothing to show
  }
  if (AdOverlay* overlay = AdOverlay::Get()) overlay->ShowBanner("<size=24>selvan test banner</size>\nHot oven deals", {});
}

void HideBanner() {
  // Uses Find so that hiding does not create an overlay.
  if (AdOverlay* overlay = AdOverlay::Find()) overlay->HideBanner();
}

void Shutdown() {
  // Called before the lock is taken, since a task still running may need the mutex to finish.
  Runtime().Shutdown();
  std::lock_guard lock(S().mutex);
  S().initializing = S().initialized = S().testMode = false;
  S().gameId.clear();
  S().placements.clear();
}

}  // namespace QV::Sdk::PlacementAds
