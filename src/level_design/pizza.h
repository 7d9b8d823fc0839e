#pragma once
// One pizza of a table asset: base, size, motion, extra mode and ingredient places.
#include <memory>
#include <string>
#include <string_view>

#include "level_design/i_pizza.h"

namespace QV::LevelDesign {

class IngredientLayoutAsset;

class Pizza : public IPizza {
 public:
  Vector3 Center() const override { return center; }
  void SetCenter(Vector3 c) override { center = c; }
  ::QV::Scale Scale() const override { return scale; }
  PIZZA_BASE Base() const override { return baseType; }
  PIZZA_EXTRAS Extras() const override { return extras; }
  void SetExtras(PIZZA_EXTRAS e) override { extras = e; }
  AnimationClipRef Pattern() const override { return pattern; }
  const std::vector<Ingredient>& Ingredients() const override { return ingredients; }
  float Speed() const override { return speed; }

  // Fills this pizza from a pizza details text (the authoring format) and returns it.
  IPizza* ParseDetails(std::string_view _jsonDetails);

  Vector3 center{};  // set by the layout at run time
  float speed = 1;
  ::QV::Scale scale = 1;
  AnimationClipRef pattern;
  std::string patternPath;  // resource path of `pattern`, as stored
  PIZZA_BASE baseType = PIZZA_BASE::CHEESE;
  PIZZA_EXTRAS extras = PIZZA_EXTRAS::STANDARD;
  std::vector<Ingredient> ingredients;
  std::string assetPath;  // the tipping layout the points came from
};

}  // namespace QV::LevelDesign
