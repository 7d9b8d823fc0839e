#pragma once
// The game's only way to the ads: single-purpose delegates bound app-wide by the ads
// services. Each reaches whichever ad provider the remote configuration chose; without a
// provider the questions answer false and the shows do nothing. Main thread only.
#include "platform/core/event.h"

// (Re)loads and shows the banner; the providers show theirs by themselves.
PZ_DELEGATE(ShowBanner, void());
// One request for the designated interstitial, paced by the ad offer policy.
PZ_DELEGATE(ShowInterstitialAd, void());
// An interstitial now, if the network has one.
PZ_DELEGATE(ShowInterstitialAdImmediate, void());
// A rewarded video; ask IsRewardedLoaded first. The result reaches the rewarded continue
// facade (RESTORATION_FACADE_ID::ADS).
PZ_DELEGATE(ShowRewardedVideo, void());
// A rewarded video is ready and the policy allows one now.
PZ_DELEGATE(IsRewardedLoaded, bool());
// A rewarded video is loaded and can be shown now, whatever the continue pacing says (the
// score screen's bonus is not a continue).
PZ_DELEGATE(IsRewardedReady, bool());
// An interstitial is on screen.
PZ_DELEGATE(IsInterstitialVisible, bool());
// A sauce use or a level-up closing: every so many ask for an interstitial.
PZ_DELEGATE(InterstitialOnSaver, void());

namespace QV {
using ::InterstitialOnSaver;
using ::IsInterstitialVisible;
using ::IsRewardedLoaded;
using ::IsRewardedReady;
using ::ShowBanner;
using ::ShowInterstitialAd;
using ::ShowInterstitialAdImmediate;
using ::ShowRewardedVideo;
}  // namespace QV
