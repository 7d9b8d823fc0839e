#pragma once
// The layout data asset: places a table's pizzas by LEVEL_LAYOUT.
#include <memory>
#include <string_view>

#include "level_design/i_layout_solver.h"

namespace QV::LevelDesign {

class LayoutAsset : public ILayoutSolver {
 public:
  explicit LayoutAsset(LEVEL_LAYOUT l) : layout(l) {}
  LEVEL_LAYOUT Layout() const override { return layout; }
  void Solve(const std::vector<IPizza*>& _pizzas) override;

  // "Layouts/ROUND_DANCE"; cached; absent when missing or malformed (logged).
  static std::shared_ptr<LayoutAsset> Load(std::string_view path);

  LEVEL_LAYOUT layout;
};

}  // namespace QV::LevelDesign
