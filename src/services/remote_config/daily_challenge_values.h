#pragma once
// The remote daily challenge parameters ("daily_challenge_params").
#include <cstdint>
#include <string_view>

namespace QV {

struct DailyChallengeValues {
  std::int32_t ChallengeResetTime = 0;  // "challenge_reset_time"
};

// See ParseAdsConfig.
DailyChallengeValues ParseDailyChallengeValues(std::string_view json, std::string_view key);

}  // namespace QV
