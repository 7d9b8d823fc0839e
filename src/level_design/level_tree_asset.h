#pragma once
// A level: its kind, the layout of its pizzas, its table and the points of a matched spot.
#include <memory>
#include <string>
#include <string_view>

#include "level_design/i_level_structure.h"
#include "level_design/table_asset.h"

namespace QV::LevelDesign {

class LayoutAsset;
class Extra;

class LevelTreeAsset : public ILevelStructure {
 public:
  std::string name;  // "Level_07"
  std::string path;  // "Levels/Level_07"
  std::shared_ptr<LayoutAsset> solver;  // set by LoadSolver
  LEVEL_SEMANTIC levelSemantic = LEVEL_SEMANTIC::GENERIC;
  LEVEL_LAYOUT layout = LEVEL_LAYOUT::SINGLE;
  std::shared_ptr<TableAsset> table;
  std::string tablePath;
  int reward = 1;

  LEVEL_SEMANTIC Semantic() const override { return levelSemantic; }
  ITable* Table() const override { return table.get(); }
  ILayoutSolver* Solver() const override;
  void LoadSolver() override;
  IExtraMode* ResolveExtra() override;
  int Reward() const override { return reward; }

  // "Levels/Level_07"; one shared object per path for the run; absent when missing or malformed.
  static std::shared_ptr<LevelTreeAsset> Load(std::string_view path);
  std::string ToJson() const;

 private:
  std::shared_ptr<Extra> extra_;  // keeps the resolved mode alive
};

}  // namespace QV::LevelDesign
