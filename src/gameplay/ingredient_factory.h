#pragma once
// The scene's factory of hot spots: each Create() makes a new copy of the hot-spot
// template and injects it (fields, then Init, StateDelegates, ScoreDelegates).
#include "gameplay/ingredient_hot_spot.h"
#include "platform/di/di_container.h"

namespace QV {

class IngredientHotSpot;

class IngredientFactory : public Factory<IngredientHotSpot> {};

}  // namespace QV
