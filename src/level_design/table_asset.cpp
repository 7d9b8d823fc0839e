#include "level_design/table_asset.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

std::vector<IPizza*> TableAsset::PizzaList() const {
  std::vector<IPizza*> out;
  out.reserve(pizzas.size());
  for (auto& p : pizzas) out.push_back(p.get());
  return out;
}

void TableAsset::Numberize() {
  if (name.size() <= 6) return;
  levelNumber = std::atoi(name.c_str() + 6);
}

static std::shared_ptr<TableAsset> Parse(const nlohmann::json& j, std::string_view path) {
  auto t = std::make_shared<TableAsset>();
  t->name = std::string(Resources::NameOf(path));
  if (j.contains("Pattern") && j["Pattern"].is_string()) {
    t->patternPath = j["Pattern"].get<std::string>();
    t->pattern = AnimationClip::Load(t->patternPath);
  }
  t->levelNumber = j.at("levelNumber").get<int>();
  t->tableSpeed = j.value("tableSpeed", 1.0f);
  for (auto& pj : j.at("pizzas")) {
    auto p = std::make_unique<Pizza>();
    p->speed = pj.value("speed", 1.0f);
    p->scale = pj.at("scale").get<float>();
    p->patternPath = pj.at("pattern").get<std::string>();
    p->pattern = AnimationClip::Load(p->patternPath);
    auto base = EnumParse<PIZZA_BASE>(pj.at("baseType").get<std::string>());
    auto extra = EnumParse<PIZZA_EXTRAS>(pj.value("extras", std::string("STANDARD")));
    if (!base || !extra) throw std::runtime_error("unknown baseType or extras");
    p->baseType = *base;
    p->extras = *extra;
    p->assetPath = pj.value("asset", std::string());
    for (auto& ij : pj.at("ingredients")) {
      auto& pt = ij.at("Point");
      p->ingredients.emplace_back(ij.at("Sort").get<std::string>(),
                                  Vector3{pt.at(0).get<float>(), pt.at(1).get<float>(), pt.size() > 2 ? pt.at(2).get<float>() : 0});
    }
    t->pizzas.push_back(std::move(p));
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
  auto r = [](float f) { return std::round(double(f) * 1e5) / 1e5 + 0.0; };
  for (auto& p : pizzas) {
    nlohmann::ordered_json pj;
    pj["speed"] = p->speed;
    pj["scale"] = r(p->scale.scale);
    pj["pattern"] = p->patternPath;
    pj["baseType"] = EnumName(p->baseType);
    pj["extras"] = EnumName(p->extras);
    pj["asset"] = p->assetPath;
    auto ings = nlohmann::ordered_json::array();
    for (auto& i : p->ingredients) ings.push_back({{"Sort", i.Sort}, {"Point", {r(i.Point.x), r(i.Point.y), r(i.Point.z)}}});
    pj["ingredients"] = ings;
    arr.push_back(pj);
  }
  j["pizzas"] = arr;
  return j.dump(2) + "\n";
}

}  // namespace QV::LevelDesign
