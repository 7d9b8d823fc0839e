#pragma once
// The remote feature switches ("usage_params"); single values are bound by
// FEATURE_OPTION_TYPE. A field absent from the payload is zero.
#include <string_view>

namespace QV {

struct FeaturesConfiguration {
  bool EnableHighlights = false;  // "ingredient_highlight": the hot-spot highlight is on
  float RestartDelayTime = 0;     // "restart_show_delay": seconds added before the restart button is usable
};

// See ParseAdsConfig.
FeaturesConfiguration ParseFeaturesConfiguration(std::string_view json, std::string_view key);

}  // namespace QV
