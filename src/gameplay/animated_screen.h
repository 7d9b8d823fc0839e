#pragma once
#include "platform/core/enum_name.h"

namespace QV {

// Ids of the boss level's two animations; bound only while the current level is a boss.
PZ_ENUM(ANIMATED_SCREEN, BOSS_LEVEL_BEGIN = 0, BOSS_LEVEL_DONE = 1)

}  // namespace QV
