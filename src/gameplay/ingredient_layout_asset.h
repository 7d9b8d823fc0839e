#pragma once
// A tipping layout: the ingredient places of one pizza size, concentric circles of
// evenly spaced points. Pizza details address the points 1-based.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace QV::LevelDesign {

class IngredientLayoutAsset {
 public:
  static constexpr float kNormalization = 1.8f;  // radius of the outermost circle

  std::string name;  // "TippingLayoutTHREE"
  bool hasTip = false;
  std::vector<int> perCircleCount;  // outermost circle first; entries must be > 0
  std::vector<Vector3> points;      // computed by CachePoints, stored with the asset

  // Computes `points` from the circles (an authoring action).
  void CachePoints();

  // "Patterns/Tipping/TippingLayoutTHREE"; absent when missing or malformed (logged).
  static std::shared_ptr<IngredientLayoutAsset> Load(std::string_view path);
  // The asset as JSON text (with points), for the authoring tool.
  std::string ToJson() const;
  // The points alone as JSON text: the export file's content.
  std::string PointsJson() const;
};

}  // namespace QV::LevelDesign
