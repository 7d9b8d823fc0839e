#pragma once
// Moves the daily challenge on to the next level after a paid skip (the controller's Skip).
#include "platform/core/event.h"

namespace QV::Challenges::Daily {

PZ_DELEGATE(DailySkipDelegate, void());

}  // namespace QV::Challenges::Daily
