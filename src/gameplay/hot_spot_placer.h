#pragma once
// Lays out the table's pizzas and makes one hot spot per designed ingredient place.
#include <functional>
#include <vector>

#include "level_design/sprite_set_to_key_binding.h"
#include "platform/engine/component.h"
#include "platform/di/injectable.h"

namespace QV {

class IngredientHotSpot;
class ITable;
class IngredientFactory;
namespace LevelDesign {
class ILayoutSolver;
}

class HotSpotPlacer : public Component {
  PZ_INJECTABLE(HotSpotPlacer, Method(&HotSpotPlacer::Refresh))

 public:
  // Injection method: the spots of the current table.
  void Refresh(LevelDesign::ILayoutSolver* _layoutSolver, ITable* _table, IngredientFactory* _factory,
               std::vector<SpriteSetToKeyBinding> _spriteSets);

  // One array per pizza, in ingredient order.
  const std::vector<std::vector<IngredientHotSpot*>>& OrderedIngredients() const { return ordered_; }
  // The same spots in one array, pizza after pizza.
  const std::vector<IngredientHotSpot*>& Pool() const { return pool_; }

 private:
  std::vector<std::vector<IngredientHotSpot*>> ordered_;
  std::vector<IngredientHotSpot*> pool_;
};

}  // namespace QV
