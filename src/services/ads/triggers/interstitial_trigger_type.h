#pragma once
#include "platform/core/enum_name.h"

namespace QV::Services::Ads::Triggers {

// Ids of the trigger bindings. Only the two daily ones are bound.
PZ_ENUM(INTERSTITIAL_TRIGGER_TYPE, DAILY_CHALLENGE_START = 0, DAILY_CHALLENGE_CLOSE = 1, SAUSE_USE = 2,
        GAME_RESTART = 3)

}  // namespace QV::Services::Ads::Triggers
