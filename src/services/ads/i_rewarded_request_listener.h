#pragma once
// Hears that a rewarded video has been asked for, before the provider is asked to show
// it: whoever keeps per-video state (the rewarded continue facade) starts afresh there.
// Main thread.

namespace QV::Services::Ads {

class IRewardedRequestListener {
 public:
  virtual ~IRewardedRequestListener() = default;
  virtual void RewardedVideoRequested() = 0;
};

}  // namespace QV::Services::Ads
