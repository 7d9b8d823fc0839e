/*
 * Rebuilds the hot spots at each injection: the layout is solved, then each ingredient gets a spot
 * with its place and expected sprite set, filed both by pizza and in a flat pool.
 */
#include "gameplay/hot_spot_placer.h"

#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_factory.h"
#include "gameplay/ingredient_hot_spot.h"
#include "level_design/i_layout_solver.h"
#include "level_design/i_pizza.h"

namespace QV {

void HotSpotPlacer::Refresh(LevelDesign::ILayoutSolver* _layoutSolver, ITable* _table, IngredientFactory* _factory,
                            std::vector<SpriteSetToKeyBinding> _spriteSets) {
  auto pizzas = _table ? _table->PizzaList() : std::vector<IPizza*>{};
  if (_layoutSolver) _layoutSolver->Solve(pizzas);
  ordered_.assign(pizzas.size(), {});
  std::vector<IngredientHotSpot*> list;
  static const SpriteSetToKeyBinding kNone;
  for (size_t i = 0; i < pizzas.size(); ++i) {
    const auto& ings = pizzas[i]->Ingredients();
    // Slots start null so that j stays the ingredient's index even when no spot is made: if the
    // second of three fails, ordered_ keeps {a, null, c} while the pool gets {a, c}.
    ordered_[i].resize(ings.size(), nullptr);
    for (size_t j = 0; j < ings.size(); ++j) {
      IngredientHotSpot* spot = _factory && *_factory ? _factory->Create() : nullptr;
      if (!spot) continue;
      list.push_back(spot);
      spot->Metrics(pizzas[i]->Scale(), ings[j].Point);
      // The first set with a matching key wins; a sort without one gets the default-constructed
      // set.
      const SpriteSetToKeyBinding* set = &kNone;
      for (auto& s : _spriteSets)
        if (s.key == ings[j].Sort) {
          set = &s;
          break;
        }
      spot->ExpectedIngredient(*set);
      ordered_[i][j] = spot;
    }
    pool_ = list;
  }
  pool_ = list;
}

}  // namespace QV
