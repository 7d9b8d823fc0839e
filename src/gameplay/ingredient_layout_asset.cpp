/*
 * Derives a layout's points from its circle counts and moves the asset to and from JSON. Load
 * takes the stored points as they are, so after a change to perCircleCount or hasTip, CachePoints
 * must run before ToJson or PointsJson, or the old points are written.
 */
#include "gameplay/ingredient_layout_asset.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::LevelDesign {

static Vector2 Rot(Vector2 v, float d) {
  float a = d * 0.017453292f;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

void IngredientLayoutAsset::CachePoints() {
  std::vector<Vector3> out;
  // One vector walks through all circles: it starts straight below the centre at (0, -1.8) and is
  // turned and shortened in place.
  Vector2 v = Vector2{0, -1} * kNormalization;
  const float c = float(perCircleCount.size());
  for (int m : perCircleCount) {
    if (m <= 0) {
      Debug::LogError(Format("IngredientLayoutAsset :: {0} :: a circle needs at least one point", name));
      continue;
    }
    // The negative step goes clockwise. Four points give -90 degrees: bottom, left, top, right.
    float d = -360.0f / float(m);
    for (int i = 0; i < m; ++i) {
      out.push_back({v.x, v.y, 0});
      v = Rot(v, d);
    }
    // After m steps v is back at the circle's first point. The net turn here is half a step
    // backwards, +45 degrees for four points, so the next circle starts between two points of this
    // one.
    v = Rot(v, d * 0.5f - d);
    // The factor compounds: three circles get the radii 1.8, 1.2 and 0.8. With one circle it is 0,
    // but no circle follows to use it.
    v = v * (1 - 1 / c);
  }
  if (hasTip) out.push_back({0, 0, 0});
  points = std::move(out);
}

// Not kept: the authoring tool rewrites these assets and reads them again.
std::shared_ptr<IngredientLayoutAsset> IngredientLayoutAsset::Load(std::string_view path) {
  return Resources::ParseAsset<IngredientLayoutAsset>(path, "IngredientLayoutAsset", [](const nlohmann::json& j, std::string_view p) {
    auto a = std::make_shared<IngredientLayoutAsset>();
    a->name = std::string(Resources::NameOf(p));
    a->hasTip = j.value("hasTip", false);
    namespace Check = Resources::Check;
    if (Check::Has(j, "perCircleCount"))
      for (auto& n : Check::Array(j, "perCircleCount", 0)) {
        // The range is tested as long long, before the narrowing to int, so a huge number is
        // refused and not wrapped into range.
        if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > 1000)
          Check::Fail("perCircleCount", "not a list of counts from 1 to 1000");
        a->perCircleCount.push_back(n.get<int>());
      }
    if (Check::Has(j, "points"))
      for (auto& pt : Check::Array(j, "points", 0)) a->points.push_back(Check::Point(pt, "points"));
    return a;
  });
}

static nlohmann::json PointsArray(const std::vector<Vector3>& pts) {
  auto arr = nlohmann::json::array();
  for (auto& p : pts) {
    // Rounded so the stored asset reads cleanly and diffs stay small.
    auto r = [](float f) { return std::round(double(f) * 1e6) / 1e6 + 0.0; };
    // The + 0.0 in r turns a negative zero into plain zero, so "-0.0" does not reach the text.
    arr.push_back({r(p.x), r(p.y), r(p.z)});
  }
  return arr;
}

std::string IngredientLayoutAsset::ToJson() const {
  nlohmann::json j;
  j["hasTip"] = hasTip;
  j["perCircleCount"] = perCircleCount;
  j["points"] = PointsArray(points);
  return j.dump(2) + "\n";
}

std::string IngredientLayoutAsset::PointsJson() const { return PointsArray(points).dump() + "\n"; }

}  // namespace QV::LevelDesign
