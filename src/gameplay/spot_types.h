#pragma once
// Spot states and the callbacks a hot spot reports through.
#include "platform/core/enum_name.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace QV {

PZ_ENUM(SPOT_STATE, EMPTY = 0, MATCHED = 1, MISMATCHED = 2)

// The spot with id _index changed to _state because of the piece thrown from _order.
PZ_DELEGATE(SpotStateChangedDelegate, void(int _index, int _order, SPOT_STATE _state));
// A spot at world position _spotPoint earned _reward points.
PZ_DELEGATE(SpotScored, void(Vector3 _spotPoint, int _reward));

}  // namespace QV
