#pragma once
// The placement ad network stand-in: addressed by a game id and one placement id per
// format. Initialised once; the game polls whether the network is initialised and whether
// a placement is ready, then fetches the placement's content and shows it. Initialisation
// and loading run on the network's own threads; shows, and the finish callbacks, are on
// the main thread.
//
// A placement starts loading when it is first asked about and loads again after each
// show. Behaviour comes from the stand-in settings file (section "selvan"): a failing load
// leaves the placement never ready; a load without fill makes it ready with content that
// is not showable. A placement whose id begins with "rewarded" holds rewarded videos, the
// others interstitials.
#include <functional>
#include <memory>
#include <string>

namespace QV::Sdk::PlacementAds {

enum class ShowResult { Failed, Skipped, Finished };
const char* NameOf(ShowResult result);

// Any thread; completes on the network's thread after its delay. Later calls do nothing.
void Initialize(const std::string& gameId, bool testMode);
bool IsInitialized();
bool testMode();
// Any thread.
bool IsReady(const std::string& placementId);

// A placement's content as fetched. Main thread.
class PlacementContent {
 public:
  PlacementContent(std::string placementId, bool showable, bool rewarded)
      : placementId_(std::move(placementId)), showable_(showable), rewarded_(rewarded) {}
  bool IsShowable() const { return showable_; }
  bool rewarded() const { return rewarded_; }
  // Shows it full screen and returns true; `finished` runs later, on the main thread, when
  // it ends. False (nothing shown, no callback) unless showable, or while another ad is up.
  bool Show(std::function<void(ShowResult)> finished);

 private:
  std::string placementId_;
  bool showable_, rewarded_;
};

// What the placement holds now.
std::shared_ptr<PlacementContent> GetPlacementContent(const std::string& placementId);

// The banner along the top of the screen, if its placement is ready and filled. Main thread.
void ShowBanner(const std::string& placementId);
void HideBanner();

// Stops the threads and forgets initialisation and placements; the next use reads the
// settings anew. Main thread.
void Shutdown();

}  // namespace QV::Sdk::PlacementAds
