/*
 * Carries a sprite's four corners, placed around its pivot, through the object's transform and
 * boxes the results.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace QV {

Rect SpriteRenderer::bounds() const {
  if (!sprite_ || !gameObject()) return {};
  Vector2 s = sprite_->size();
  Vector2 lo{-sprite_->pivot.x * s.x, -sprite_->pivot.y * s.y};
  Vector2 hi{lo.x + s.x, lo.y + s.y};
  const Transform& t = transform();
  // All four corners are transformed because under rotation any of them can become the leftmost,
  // rightmost, lowest or highest point.
  Vector3 corners[4] = {t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({hi.x, lo.y, 0}),
                        t.TransformPoint({hi.x, hi.y, 0}), t.TransformPoint({lo.x, hi.y, 0})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (auto& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace QV
