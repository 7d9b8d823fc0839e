/*
 * Reads a table asset from JSON, builds its pizzas and writes the same format back. Load hands
 * Parse to the resource loader; Parse reads the table's own fields and calls ParsePizza for each
 * entry, and both get their clips through Clip. A failed check throws out of the whole parse, so
 * no half-filled table is returned. ToJson mirrors the keys read here, so a key changed on one
 * side must change on the other.
 */
#include "level_design/table_asset.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

// The raw pointers are borrowed from the table's own `pizzas`, so they must not be deleted or
// outlive those entries.
std::vector<IPizza*> TableAsset::PizzaList() const {
  std::vector<IPizza*> out;
  out.reserve(pizzas.size());
  for (auto& p : pizzas) out.push_back(p.get());
  return out;
}

// Skips a six-character prefix and reads the digits after it: "Level_07" gives 7. Names of six
// characters or fewer keep the current number, and a rest that doesn't start with a number gives
// 0.
void TableAsset::Numberize() {
  if (name.size() <= 6) return;
  levelNumber = std::atoi(name.c_str() + 6);
}

namespace Check = Resources::Check;

// A clip named by `key`: absent when the member is null or left out.
static AnimationClipRef Clip(const nlohmann::json& j, std::string_view key, std::string& path, bool required) {
  // An optional clip left out also leaves `path` untouched, hence empty, which ToJson writes back
  // as null.
  if (!required && !Check::Has(j, key)) return nullptr;
  path = Check::String(j, key);
  auto clip = AnimationClip::Load(path);
  if (!clip) Check::Fail(key, path + " does not load");
  return clip;
}

// Unlike the details text, this format gives the scale as a number, the base and extra mode as
// enum names, and each ingredient's point as coordinates, so no tipping layout is needed.
static std::unique_ptr<Pizza> ParsePizza(const nlohmann::json& pj, std::string_view tablePath) {
  auto p = std::make_unique<Pizza>();
  p->speed = Check::Has(pj, "speed") ? Check::Number(pj, "speed", -100, 100) : 1.0f;
  p->scale = Check::Number(pj, "scale", 0.01f, 10);
  p->pattern = Clip(pj, "pattern", p->patternPath, true);
  p->baseType = Check::Enum<PIZZA_BASE>(pj, "baseType");
  p->extras = Check::Has(pj, "extras") ? Check::Enum<PIZZA_EXTRAS>(pj, "extras") : PIZZA_EXTRAS::STANDARD;
  if (Check::Has(pj, "asset")) p->assetPath = Check::String(pj, "asset");
  // Only a record of where the points came from: the game goes on without it.
  if (!p->assetPath.empty() && Resources::Locate(p->assetPath, {".json"}).empty())
    Debug::LogWarning(Format("TableAsset :: {0} :: asset {1} not found", tablePath, p->assetPath));
  // A pizza without places would leave nothing to throw at it.
  const auto& ings = Check::Array(pj, "ingredients", 1);
  for (size_t i = 0; i < ings.size(); ++i) {
    const auto& ij = ings[i];
    if (!ij.is_object()) Check::Fail(Format("ingredients[{0}]", i), "not an object");
    Check::Within(Format("ingredients[{0}].", i), [&] {
      p->ingredients.emplace_back(Check::String(ij, "Sort"), Check::Point(Check::Member(ij, "Point"), "Point"));
    });
  }
  return p;
}

static std::shared_ptr<TableAsset> Parse(const nlohmann::json& j, std::string_view path) {
  auto t = std::make_shared<TableAsset>();
  t->name = std::string(Resources::NameOf(path));
  t->pattern = Clip(j, "Pattern", t->patternPath, false);
  t->levelNumber = Check::Integer(j, "levelNumber", 0, 999999);
  t->tableSpeed = Check::Has(j, "tableSpeed") ? Check::Number(j, "tableSpeed", -100, 100) : 1.0f;
  const auto& pizzas = Check::Array(j, "pizzas", 1);
  for (size_t i = 0; i < pizzas.size(); ++i) {
    if (!pizzas[i].is_object()) Check::Fail(Format("pizzas[{0}]", i), "not an object");
    // The index prefix wraps the one set inside ParsePizza, so nested failures can be placed, such
    // as pizzas[1]. and then ingredients[0].
    t->pizzas.push_back(Check::Within(Format("pizzas[{0}].", i), [&] { return ParsePizza(pizzas[i], path); }));
  }
  return t;
}

std::shared_ptr<TableAsset> TableAsset::Load(std::string_view path) {
  return Resources::LoadAsset<TableAsset>(path, "TableAsset", &Parse);
}

std::string TableAsset::ToJson() const {
  nlohmann::ordered_json j;
  j["Pattern"] = patternPath.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(patternPath);
  j["levelNumber"] = levelNumber;
  j["tableSpeed"] = tableSpeed;
  auto arr = nlohmann::ordered_json::array();
  // Rounds to five decimals to drop float noise: 0.1f, about 0.1000000015 as a double, is written
  // as 0.1. Adding 0.0 turns a negative zero, as from -0.000001, into plain 0.0.
  auto r = [](float f) { return std::round(double(f) * 1e5) / 1e5 + 0.0; };
  for (auto& p : pizzas) {
    nlohmann::ordered_json pj;
    pj["speed"] = p->speed;
    pj["scale"] = r(p->scale.scale);
    pj["pattern"] = p->patternPath;
    pj["baseType"] = EnumName(p->baseType);
    pj["extras"] = EnumName(p->extras);
    if (!p->assetPath.empty()) pj["asset"] = p->assetPath;  // an empty path does not read back
    auto ings = nlohmann::ordered_json::array();
    for (auto& i : p->ingredients) ings.push_back({{"Sort", i.Sort}, {"Point", {r(i.Point.x), r(i.Point.y), r(i.Point.z)}}});
    pj["ingredients"] = ings;
    arr.push_back(pj);
  }
  j["pizzas"] = arr;
  return j.dump(2) + "\n";
}

}  // namespace QV::LevelDesign
