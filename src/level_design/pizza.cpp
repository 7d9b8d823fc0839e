/*
 * Turns a pizza details text into the state of one pizza, in two phases. The text is first checked
 * in full, with numbers read into locals, so a rejected text is logged and leaves the pizza as it
 * was. Then the fields are set, and the point numbers of each sort are looked up in the tipping
 * layout chosen by size.
 */
#include "level_design/pizza.h"

#include <nlohmann/json.hpp>

#include "gameplay/ingredient_layout_asset.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

namespace Check = Resources::Check;

IPizza* Pizza::ParseDetails(std::string_view _jsonDetails) {
  // ordered_json keeps the sorts in the order the text lists them: that is the queue order.
  const std::string refused = JsonText::Refusal(_jsonDetails);
  auto d = refused.empty() ? nlohmann::ordered_json::parse(_jsonDetails, nullptr, false) : nlohmann::ordered_json();
  // The second parse serves the checks; its objects sort their keys, so it can't supply the queue
  // order. Parsing with exceptions off yields a discarded value on bad syntax, which the object
  // test below turns into a failure.
  auto plain = refused.empty() ? nlohmann::json::parse(_jsonDetails, nullptr, false) : nlohmann::json();
  int sizeNo = 0, patternNo = 1, baseNo = 1, extraNo = 0;
  float newSpeed = 1;
  try {
    if (!refused.empty()) Check::Fail("details", refused);
    if (!plain.is_object()) Check::Fail("details", "not a JSON object");
    auto read = [&](const char* key, int min, int max, int& out) {
      if (Check::Has(plain, key)) out = Check::Integer(plain, key, min, max);
    };
    read("Size", 0, int(PIZZA_SIZE::SEVEN), sizeNo);
    read("Extra", 0, int(PIZZA_EXTRAS::CHEESE_BOARD), extraNo);
    read("Base", 1, int(PIZZA_BASE::BAR_BQ) + 1, baseNo);
    read("Pattern", 0, 99, patternNo);
    if (Check::Has(plain, "Speed")) newSpeed = Check::Number(plain, "Speed", -100, 100);
    if (Check::Has(plain, "Ingredients")) {
      const auto& ings = plain["Ingredients"];
      if (!ings.is_object()) Check::Fail("Ingredients", "not an object of sorts");
      for (auto& [key, list] : ings.items()) {
        if (!list.is_array()) Check::Fail("Ingredients." + key, "not an array of point numbers");
        for (auto& y : list)
          if (!y.is_number_integer()) Check::Fail("Ingredients." + key, "not an array of point numbers");
      }
    }
  } catch (const std::exception& e) {
    Debug::LogError(Format("JSON :: {0}", _jsonDetails));
    Debug::LogError(Format("Pizza details :: {0}", e.what()));
    return this;
  }
  auto size = static_cast<PIZZA_SIZE>(sizeNo);
  scale = ::QV::Scale::FromSize(size);
  speed = newSpeed;
  // The text counts bases from 1 and the enum from 0: Base 2 becomes enumerator value 1.
  baseType = static_cast<PIZZA_BASE>(baseNo - 1);
  extras = static_cast<PIZZA_EXTRAS>(extraNo);

  size_t total = 0;
  const auto& ings = d.contains("Ingredients") ? d["Ingredients"] : nlohmann::ordered_json::object();
  for (auto& [key, list] : ings.items()) total += list.size();
  // These default entries remain if the layout doesn't load or a point number is out of range, so
  // the count still matches the text.
  ingredients.assign(total, Ingredient());

  std::string layoutPath = "Patterns/Tipping/TippingLayout" + EnumName(size);
  auto layout = IngredientLayoutAsset::Load(layoutPath);
  assetPath = layoutPath;
  std::vector<Ingredient> filled;
  bool valid = layout != nullptr;
  for (auto& [key, list] : ings.items()) {
    for (auto& y : list) {
      long long index = y.get<long long>();
      // Point numbers are 1-based: with 8 points, 1 to 8 are accepted and 8 reads points[7].
      if (!layout || index < 1 || (unsigned long long)(index) > layout->points.size()) {
        valid = false;
        // Leaves only this sort's list; later sorts may still append, but `filled` is dropped once
        // `valid` is false.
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

  char buf[32];
  // Padded to two digits: 7 gives "Patterns/Pattern_07".
  std::snprintf(buf, sizeof buf, "Patterns/Pattern_%02d", patternNo);
  patternPath = buf;
  pattern = AnimationClip::Load(patternPath);
  return this;
}

}  // namespace QV::LevelDesign
