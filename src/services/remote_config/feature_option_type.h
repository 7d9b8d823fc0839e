#pragma once
#include "platform/core/enum_name.h"

namespace QV {

// Ids of the remote feature switches' single values.
PZ_ENUM(FEATURE_OPTION_TYPE, HIGHLIGHT_ENABLED = 0, RESTART_DELAY = 1)

}  // namespace QV
