#pragma once
// One pizza of a table.
#include <vector>

#include "gameplay/ingredient.h"
#include "gameplay/scale.h"
#include "level_design/level_enums.h"
#include "platform/animation/animation_clip.h"

namespace QV {

class IPizza {
 public:
  virtual ~IPizza() = default;
  virtual Vector3 Center() const = 0;
  virtual void SetCenter(Vector3 c) = 0;
  virtual ::QV::Scale Scale() const = 0;
  virtual PIZZA_BASE Base() const = 0;
  virtual PIZZA_EXTRAS Extras() const = 0;
  virtual void SetExtras(PIZZA_EXTRAS e) = 0;
  virtual AnimationClipRef Pattern() const = 0;  // may be absent
  virtual const std::vector<Ingredient>& Ingredients() const = 0;
  virtual float Speed() const = 0;
};

// One table: the turntable's motion, its level number and its pizzas.
class ITable {
 public:
  virtual ~ITable() = default;
  virtual int LevelNumber() const = 0;
  virtual AnimationClipRef Pattern() const = 0;  // may be absent
  // A new array on every call; the pizzas are the asset's shared objects.
  virtual std::vector<IPizza*> PizzaList() const = 0;
  virtual float TableSpeed() const = 0;
};

}  // namespace QV
