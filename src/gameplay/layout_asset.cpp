/*
 * Computes pizza centres from the count, the order and the scale of the pizzas, and writes them
 * through SetCenter. Scales must therefore be set before Solve. An empty list is left alone, which
 * lets the cases below use the first pizza freely.
 */
#include "gameplay/layout_asset.h"

#include <nlohmann/json.hpp>

#include "level_design/i_pizza.h"
#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

void LayoutAsset::Solve(const std::vector<IPizza*>& _pizzas) {
  const size_t n = _pizzas.size();
  if (n == 0) return;
  switch (layout) {
    case LEVEL_LAYOUT::SINGLE:
      _pizzas[0]->SetCenter({0, 0, 0});
      break;
    case LEVEL_LAYOUT::ROUND_DANCE:
    case LEVEL_LAYOUT::SIDE_BY_SIDE:
      for (size_t i = 0; i < n; ++i) {
        // Four pizzas stand at 0, 90, 180 and 270 degrees. Each distance uses the pizza's own
        // scale: 2.75 at scale 1, 1.375 at scale 0.5.
        float angle = 360.0f / float(n) * float(i);
        _pizzas[i]->SetCenter(RotateZ({2.75f * _pizzas[i]->Scale().scale, 0, 0}, angle));
      }
      break;
    case LEVEL_LAYOUT::ORBIT: {
      _pizzas[0]->SetCenter({0, 0, 0});
      float r0 = _pizzas[0]->Scale().scale * 2;
      // The first pizza holds the centre, so the circle is divided by n - 1: of four pizzas, three
      // stand at 120, 240 and 360 degrees from the negative x axis. With all scales at 1 their
      // distance is 2 + 2.75 = 4.75.
      for (size_t i = 1; i < n; ++i) {
        float angle = 360.0f / float(n - 1) * float(i);
        _pizzas[i]->SetCenter(RotateZ({-(r0 + 2.75f * _pizzas[i]->Scale().scale), 0, 0}, angle));
      }
      break;
    }
  }
}

static std::shared_ptr<LayoutAsset> Parse(const nlohmann::json& j, std::string_view) {
  auto layout = EnumParse<LEVEL_LAYOUT>(j.at("layout").get<std::string>());
  if (!layout) throw std::runtime_error("unknown layout");
  return std::make_shared<LayoutAsset>(*layout);
}

std::shared_ptr<LayoutAsset> LayoutAsset::Load(std::string_view path) {
  return Resources::LoadAsset<LayoutAsset>(path, "LayoutAsset", &Parse);
}

}  // namespace QV::LevelDesign
