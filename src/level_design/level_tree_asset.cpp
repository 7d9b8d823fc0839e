#include "level_design/level_tree_asset.h"

#include <nlohmann/json.hpp>

#include "gameplay/layout_asset.h"
#include "level_design/extra.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

ILayoutSolver* LevelTreeAsset::Solver() const { return solver.get(); }

void LevelTreeAsset::LoadSolver() {
  if (solver && solver->Layout() == layout) return;
  solver = LayoutAsset::Load("Layouts/" + EnumName(layout));
}

IExtraMode* LevelTreeAsset::ResolveExtra() {
  auto pizzas = table ? table->PizzaList() : std::vector<IPizza*>{};
  if (pizzas.empty()) return nullptr;
  IPizza* pizza = pizzas.front();
  Debug::Log(Format("Resolving extra for {0} :: {1}", name, EnumName(pizza->Extras())));
  extra_ = Extra::Load("Pizzas/Extras/" + EnumName(pizza->Extras()));
  if (!extra_) return nullptr;
  extra_->Pizza = pizza;
  return extra_.get();
}

static std::shared_ptr<LevelTreeAsset> Parse(const nlohmann::json& j, std::string_view path) {
  auto l = std::make_shared<LevelTreeAsset>();
  l->name = std::string(Resources::NameOf(path));
  auto sem = EnumParse<LEVEL_SEMANTIC>(j.at("levelSemantic").get<std::string>());
  auto lay = EnumParse<LEVEL_LAYOUT>(j.at("Layout").get<std::string>());
  if (!sem || !lay) throw std::runtime_error("unknown levelSemantic or Layout");
  l->levelSemantic = *sem;
  l->layout = *lay;
  l->reward = j.at("reward").get<int>();
  l->tablePath = j.at("table").get<std::string>();
  l->table = TableAsset::Load(l->tablePath);
  if (!l->table) {
    Debug::LogError(Format("LevelTreeAsset :: {0} :: missing table {1}", path, l->tablePath));
    return nullptr;
  }
  return l;
}

std::shared_ptr<LevelTreeAsset> LevelTreeAsset::Load(std::string_view path) {
  return Resources::LoadAsset<LevelTreeAsset>(path, "LevelTreeAsset", &Parse);
}

std::string LevelTreeAsset::ToJson() const {
  nlohmann::ordered_json j;
  j["levelSemantic"] = EnumName(levelSemantic);
  j["Layout"] = EnumName(layout);
  j["table"] = tablePath;
  j["reward"] = reward;
  return j.dump(2) + "\n";
}

}  // namespace QV::LevelDesign
