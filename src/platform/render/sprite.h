#pragma once
// A sprite: an image loaded by resource path (SVG, rasterised at the size it is drawn,
// or PNG). Loading reads only the image's size, so sprites work without a renderer.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace QV {

struct Sprite {
  std::string name;       // file stem: "pepperoni" for "sprites/ingredients/pepperoni"
  std::string path;       // resource path it was loaded from
  std::string file;       // file on disk
  bool vector = false;    // SVG
  int widthPx = 0, heightPx = 0;
  float pixelsPerUnit = 256;  // world size = pixels / pixelsPerUnit
  Vector2 pivot{0.5f, 0.5f};  // normalised, from the lower-left corner

  Vector2 size() const { return {float(widthPx) / pixelsPerUnit, float(heightPx) / pixelsPerUnit}; }
};
using SpriteRef = std::shared_ptr<const Sprite>;

namespace Sprites {
// Loads "<path>.svg" or "<path>.png" under the resources folder; cached. Absent when
// missing or unreadable (logged once).
SpriteRef Load(std::string_view path);
void ClearCache();
}  // namespace Sprites

}  // namespace QV
