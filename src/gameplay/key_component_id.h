#pragma once
#include "platform/core/enum_name.h"

namespace QV {

// Ids of key scene components.
PZ_ENUM(KEY_COMPONENT_ID, TURNTABLE = 0, PIZZA_BASE_VIEW = 1)

}  // namespace QV
