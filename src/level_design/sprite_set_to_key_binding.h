#pragma once
// An ingredient sort's key with its three drawings, and a pizza base's slice sprites.
#include <string>
#include <vector>

#include "level_design/level_enums.h"
#include "platform/render/sprite.h"

namespace QV {

struct SpriteSetToKeyBinding {
  std::string key;  // equals the name of the Whole sprite
  SpriteRef Whole;    // queue stack and fly-in preview
  SpriteRef Sliced;   // the loaded ingredient, the thrown piece, the daily receipt
  SpriteRef Stroked;  // the outline an open hot spot shows
  bool empty() const { return key.empty() && !Whole && !Sliced && !Stroked; }
  bool operator==(const SpriteSetToKeyBinding& o) const { return key == o.key && Whole == o.Whole && Sliced == o.Sliced && Stroked == o.Stroked; }
};

struct Skin {
  PIZZA_BASE Type = PIZZA_BASE::CHEESE;
  std::vector<SpriteRef> Slices;  // slice i is drawn by a pizza view's i-th slice renderer
  bool empty() const { return Slices.empty(); }
};

}  // namespace QV
