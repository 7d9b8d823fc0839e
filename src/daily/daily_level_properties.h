#pragma once
// The ids under which the daily controller's integer values are bound.
#include "platform/core/enum_name.h"

namespace QV {

PZ_ENUM(DAILY_LEVEL_PROPERTIES, EXP_REWARD = 0, SAUSE_REWARD = 1, TIME_LIMIT = 2, CURRENT_STREAK = 3, ACTIVE_LEVEL = 4)

}  // namespace QV
