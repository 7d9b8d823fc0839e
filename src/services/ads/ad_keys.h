#pragma once
// One ad network's ids. Empty (every field absent) when ads are off or the service is
// not known.
#include <optional>
#include <string>

namespace QV::Services::Ads {

struct AdKeys {
  AdKeys() = default;
  AdKeys(std::string _appId, std::string _rewardedId, std::string _interstitialId, std::string _bannerId)
      : AppId(std::move(_appId)),
        RewardedId(std::move(_rewardedId)),
        InterstitialId(std::move(_interstitialId)),
        BannerId(std::move(_bannerId)) {}
  std::optional<std::string> AppId;           // app id (unit-id network) or game id (placement network)
  std::optional<std::string> RewardedId;      // ad unit or placement of the rewarded video
  std::optional<std::string> InterstitialId;  // ad unit or placement of the interstitial
  std::optional<std::string> BannerId;        // ad unit or placement of the banner
};

// The placement network's ids: build settings of the game's account.
inline constexpr const char* kPlacementGameId = "4417305";
inline constexpr const char* kPlacementRewardedId = "rewardedVideo";
inline constexpr const char* kPlacementInterstitialId = "video";
inline constexpr const char* kPlacementBannerId = "bannerAdsTop";

}  // namespace QV::Services::Ads
