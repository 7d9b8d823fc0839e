#pragma once
// The remote ads parameters ("ads_params"). A field absent from the payload is zero.
#include <cstdint>
#include <string>
#include <string_view>

namespace QV {

struct AdsConfig {
  bool Active = false;                   // "active": ads are on; when false no ad provider is made
  std::int32_t RewardedAtEach = 0;       // "rewarded_video_count": failed tables before a rewarded continue
  std::int32_t InterstitialTimer = 0;    // "interstitial_timer": only logged
  std::int32_t InterstitialCount = 0;    // "interstitial_restart_count": designated requests passed before one shows
  float ScoreBonusTimer = 0;             // "score_bonus_timer": seconds the score screen's bonus offer lasts
  std::string Service;                   // "service": "korvid" (unit-id network), "selvan" (placement network), else none
  std::int32_t InterstitialOnSaverUse = 0;  // "interstitial_on_saver_count": sauce uses between two interstitials
};

// The record of a JSON payload; a malformed payload or field is logged under `key` and
// reads as zero.
AdsConfig ParseAdsConfig(std::string_view json, std::string_view key);

}  // namespace QV
