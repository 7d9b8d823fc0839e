#include "level_design/pizza.h"

#include <nlohmann/json.hpp>

#include "gameplay/ingredient_layout_asset.h"
#include "platform/core/log.h"

namespace QV::LevelDesign {

IPizza* Pizza::ParseDetails(std::string_view _jsonDetails) {
  // ordered_json keeps the sorts in the order the text lists them: that is the queue order.
  auto d = nlohmann::ordered_json::parse(_jsonDetails, nullptr, false);
  if (d.is_discarded() || !d.is_object()) {
    Debug::LogError(Format("JSON :: {0}", _jsonDetails));
    return this;
  }
  auto size = static_cast<PIZZA_SIZE>(d.value("Size", 0));
  scale = ::QV::Scale::FromSize(size);
  speed = d.value("Speed", 1.0f);
  baseType = static_cast<PIZZA_BASE>(d.value("Base", 1) - 1);
  extras = static_cast<PIZZA_EXTRAS>(d.value("Extra", 0));

  size_t total = 0;
  const auto& ings = d.contains("Ingredients") ? d["Ingredients"] : nlohmann::ordered_json::object();
  for (auto& [key, list] : ings.items()) total += list.is_array() ? list.size() : 0;
  ingredients.assign(total, Ingredient());

  std::string layoutPath = "Patterns/Tipping/TippingLayout" + EnumName(size);
  auto layout = IngredientLayoutAsset::Load(layoutPath);
  assetPath = layoutPath;
  std::vector<Ingredient> filled;
  bool valid = layout != nullptr;
  for (auto& [key, list] : ings.items()) {
    if (!list.is_array()) continue;
    for (auto& y : list) {
      int index = y.is_number_integer() ? y.get<int>() : 0;
      if (!layout || index < 1 || size_t(index) > layout->points.size()) {
        valid = false;
        break;
      }
      filled.emplace_back(key, layout->points[size_t(index - 1)]);
    }
  }
  if (valid) {
    ingredients = std::move(filled);
  } else {
    Debug::Log(Format("JSON :: {0}", _jsonDetails));
    Debug::Log(Format("Tipping layout :: {0}", layoutPath));
  }

  int patternNo = d.value("Pattern", 1);
  char buf[32];
  std::snprintf(buf, sizeof buf, "Patterns/Pattern_%02d", patternNo);
  patternPath = buf;
  pattern = AnimationClip::Load(patternPath);
  return this;
}

}  // namespace QV::LevelDesign
