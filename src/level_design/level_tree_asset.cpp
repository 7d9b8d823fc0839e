/*
 * Loads a level from JSON and supplies the two helpers it needs in play, a layout solver and an
 * extra mode. Parse loads the table, layout and extra mode to prove they exist, but keeps only the
 * table. LoadSolver must therefore run before Solver returns anything, and ResolveExtra loads the
 * mode again when asked.
 */
#include "level_design/level_tree_asset.h"

#include <nlohmann/json.hpp>

#include "gameplay/layout_asset.h"
#include "level_design/extra.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

ILayoutSolver* LevelTreeAsset::Solver() const { return solver.get(); }

void LevelTreeAsset::LoadSolver() {
  // Does nothing when the solver already fits; a changed layout makes it load again.
  if (solver && solver->Layout() == layout) return;
  solver = LayoutAsset::Load("Layouts/" + EnumName(layout));
}

IExtraMode* LevelTreeAsset::ResolveExtra() {
  auto pizzas = table ? table->PizzaList() : std::vector<IPizza*>{};
  if (pizzas.empty()) return nullptr;
  // The first pizza alone decides the extra mode of the level. Its value is read now, so a
  // SetExtras call made after loading counts.
  IPizza* pizza = pizzas.front();
  Debug::Log(Format("Resolving extra for {0} :: {1}", name, EnumName(pizza->Extras())));
  extra_ = Extra::Load("Pizzas/Extras/" + EnumName(pizza->Extras()));
  if (!extra_) return nullptr;
  // The mode gets a plain pointer to a pizza owned by this level's table, so it must not be used
  // after the table is gone.
  extra_->Pizza = pizza;
  return extra_.get();
}

namespace Check = Resources::Check;

// The level and everything it names must load: the table, the layout of its pizzas and the
// extra mode that follows it. A level that would fail later is left out now.
static std::shared_ptr<LevelTreeAsset> Parse(const nlohmann::json& j, std::string_view path) {
  auto l = std::make_shared<LevelTreeAsset>();
  l->name = std::string(Resources::NameOf(path));
  l->path = std::string(path);
  l->levelSemantic = Check::Enum<LEVEL_SEMANTIC>(j, "levelSemantic");
  l->layout = Check::Enum<LEVEL_LAYOUT>(j, "Layout");
  l->reward = Check::Integer(j, "reward", 0, 1000000);
  l->tablePath = Check::String(j, "table");
  l->table = TableAsset::Load(l->tablePath);
  if (!l->table) Check::Fail("table", l->tablePath + " does not load");
  std::string layoutPath = "Layouts/" + EnumName(l->layout);
  auto layout = LayoutAsset::Load(layoutPath);
  // Loading isn't enough: the asset must also report the layout it was looked up by, or LoadSolver
  // would find a mismatch on each call and reload.
  if (!layout || layout->Layout() != l->layout) Check::Fail("Layout", layoutPath + " does not load as " + EnumName(l->layout));
  // front() relies on the table parser, which asks for at least one pizza.
  std::string extraPath = "Pizzas/Extras/" + EnumName(l->table->pizzas.front()->Extras());
  auto extra = Extra::Load(extraPath);
  if (!extra || extra->Extras() != l->table->pizzas.front()->Extras()) Check::Fail("table", extraPath + " does not load");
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
