#pragma once
// How the two ad network stand-ins behave, read from "ads_standin.json" in the data
// directory (resources/README.md documents the file). A missing file gives the defaults;
// a malformed file, or a malformed member, is logged and that part keeps its defaults.
#include <string>

namespace QV::Sdk {

inline constexpr const char* kAdsStandInFile = "ads_standin.json";

// How a shown video ends, whatever the player does ("rewarded_result").
enum class ForcedResult {
  None,     // "": as the player does: closed after it has played pays the reward, earlier not
  Skipped,  // "skipped": the video stops early; no reward
  Failed,   // "failed": the video cannot play; no reward
  Leave,    // "leave": the player leaves the game from the ad (unit-id network only)
};

struct AdNetworkBehaviour {
  double fillRate = 1.0;       // "fill_rate": share of loads that get an ad, 0..1
  int loadDelayMs = 400;       // "load_delay_ms": how long a load (or a placement) takes
  bool failLoad = false;       // "fail_load": every load fails (placements never get ready)
  std::string failureMessage = "Network error";  // "failure_message": a failed load's message
  float videoSeconds = 5;      // "video_seconds": how long a rewarded video plays
  float interstitialSeconds = 3;  // "interstitial_seconds": how long before an interstitial can close
  float skipAfterSeconds = -1;    // "skip_after_seconds": a rewarded video's close button from then; < 0: once it has played
  ForcedResult rewardedResult = ForcedResult::None;  // "rewarded_result"
  int initDelayMs = 150;       // "init_delay_ms": the placement network's initialisation
};

struct AdsStandInSettings {
  AdNetworkBehaviour unitId;     // "korvid"
  AdNetworkBehaviour placement;  // "selvan"
  unsigned seed = 1;             // "seed": the fill draws
};

// Reads dataDir/ads_standin.json as described above.
AdsStandInSettings LoadAdsStandInSettings(const std::string& dataDir);

}  // namespace QV::Sdk
