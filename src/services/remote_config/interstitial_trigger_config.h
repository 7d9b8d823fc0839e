#pragma once
// One interstitial trigger's remote settings: a member of "interstitial_triggers", named
// "on_daily_start" or "on_daily_close", holding "is_active" and "trigger_on".
#include <cstdint>
#include <string>
#include <string_view>

namespace QV::Services::Ads::Triggers {

class InterstitialTriggerConfig {
 public:
  InterstitialTriggerConfig(bool _isActive, std::int32_t _triggerOn, std::string _name)
      : IsActive(_isActive), TriggerOn(_triggerOn), Name(std::move(_name)) {}
  bool IsActive;
  std::int32_t TriggerOn;
  std::string Name;  // the member's name
};

// The member `_name` of a trigger-entries payload; absent or malformed (logged under key)
// reads as inactive with 0.
InterstitialTriggerConfig ParseInterstitialTriggerConfig(std::string_view json, std::string_view key,
                                                         const std::string& _name);

}  // namespace QV::Services::Ads::Triggers
