#pragma once
// A table asset: the turntable's motion pattern and speed, its level number, its pizzas.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level_design/i_pizza.h"
#include "level_design/pizza.h"

namespace QV::LevelDesign {

class TableAsset : public ITable {
 public:
  std::string name;  // "Table_12"
  AnimationClipRef pattern;  // may be absent
  std::string patternPath;
  int levelNumber = 0;
  float tableSpeed = 1;
  std::vector<std::unique_ptr<Pizza>> pizzas;

  int LevelNumber() const override { return levelNumber; }
  AnimationClipRef Pattern() const override { return pattern; }
  std::vector<IPizza*> PizzaList() const override;
  float TableSpeed() const override { return tableSpeed; }

  // levelNumber := the number written in the name from its seventh character on.
  void Numberize();

  // "Tables/Table_12"; one shared object per path for the run; absent when missing or malformed.
  static std::shared_ptr<TableAsset> Load(std::string_view path);
  std::string ToJson() const;
};

}  // namespace QV::LevelDesign
