#pragma once
// The ids under which single player and score values are bound, read at each injection.
#include "platform/core/enum_name.h"

namespace QV {

PZ_ENUM(PLAYER_PROPERTIES, RANK_LVL = 0, RANK_NAME = 1, RANK_OBJECT = 2, RANK_SCORE = 3, MAX_LVL = 4, CURRENT_LVL = 5,
        CURRENT_SUB_LVL = 6, SAUSES = 7, SESSION_SCORE = 8, LEVEL_SCORE = 9)

}  // namespace QV
