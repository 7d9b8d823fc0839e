#pragma once
// Which continue stands after a failed table: a sauce if the player has one, else a
// rewarded video if one is ready and the ad policy allows it, else none. Exactly one flag
// is true; the flags are read afresh at each request, never stored.
#include "platform/core/enum_name.h"
#include "platform/di/injectable.h"

namespace QV {

// Ids of the three availability flags (bool bindings).
PZ_ENUM(RESTORATION_AVAILABILITY, NOTHING = 0, SAUSE_SAVER = 1, REWARDED_AD = 2)

struct LosingState {
  PZ_INJECTABLE(LosingState, Field(&LosingState::IsSauseAvailable, RESTORATION_AVAILABILITY::SAUSE_SAVER),
                Field(&LosingState::IsRewardedAvailable, RESTORATION_AVAILABILITY::REWARDED_AD),
                Field(&LosingState::IsRestorationUnavailable, RESTORATION_AVAILABILITY::NOTHING))

 public:
  bool IsSauseAvailable = false;
  bool IsRewardedAvailable = false;
  bool IsRestorationUnavailable = false;
};

}  // namespace QV
