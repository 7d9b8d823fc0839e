#pragma once
#include <vector>

#include "level_design/level_enums.h"

namespace QV {
class IPizza;
}

namespace QV::LevelDesign {

// Places a table's pizzas on the turntable: sets each pizza's centre.
class ILayoutSolver {
 public:
  virtual ~ILayoutSolver() = default;
  virtual LEVEL_LAYOUT Layout() const = 0;
  virtual void Solve(const std::vector<IPizza*>& _pizzas) = 0;
};

}  // namespace QV::LevelDesign
