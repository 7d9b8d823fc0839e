#pragma once
#include "platform/core/enum_name.h"

namespace QV {

// The scene numbers.
PZ_ENUM(SCENE_TYPE, INIT = 0, MAIN_SCENE = 1, GAME_SCENE = 2, DAILY_SCENE = 3)

}  // namespace QV
