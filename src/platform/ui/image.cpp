/*
 * Draws a sprite, or a plain colour without one, inside the rectangle of the RectTransform on the
 * same object. Draw returns early for a nearly transparent colour, a missing RectTransform or an
 * empty rectangle, then works on a local copy of the rectangle, fitted to the sprite's aspect if
 * asked. A radial fill becomes a triangle fan built in local units. The other cases cut the
 * rectangle and the uv range by the same fraction and draw a single quad.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"

namespace QV {

namespace {

// Where a ray from the rectangle's centre at `deg` (counter-clockwise from +x) leaves it.
Vector2 RayToEdge(const Rect& r, float deg) {
  Vector2 c = r.center();
  float a = deg * Mathf::Deg2Rad, dx = std::cos(a), dy = std::sin(a);
  // tx and ty are the distances to the vertical and horizontal edges, so the smaller one is the
  // exit. A direction component near zero gets 1e9 instead of a division by it. In a 200 x 100
  // rectangle at 45 degrees, tx is about 141 and ty about 71: the ray leaves through the top, 50
  // right of the centre.
  float tx = std::fabs(dx) > 1e-6f ? (r.width / 2) / std::fabs(dx) : 1e9f;
  float ty = std::fabs(dy) > 1e-6f ? (r.height / 2) / std::fabs(dy) : 1e9f;
  float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Image::Draw(RenderSystem& r) {
  Color col = drawnColor();
  if (col.a <= 0.002f) return;
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  Rect local = rt->rect();
  if (preserveAspect && sprite_ && sprite_->widthPx > 0 && sprite_->heightPx > 0 && local.width > 0 && local.height > 0) {
    float aspect = float(sprite_->widthPx) / float(sprite_->heightPx);
    Vector2 c = local.center();
    // Shrinks the side that is too long, so the result stays inside the rectangle: a square sprite
    // in 200 x 100 gets 100 x 100.
    if (local.width / local.height > aspect) local.width = local.height * aspect;
    else local.height = local.width / aspect;
    local.x = c.x - local.width / 2;
    local.y = c.y - local.height / 2;
  }
  if (local.width <= 0 || local.height <= 0) return;
  Placement full = Place(r, local);

  if (type == Type::Filled && fillMethod == FillMethod::Radial360) {
    if (fillAmount_ <= 0) return;
    // A fan from the centre, swept from the origin side; corners are added so the
    // fan's edge follows the rectangle exactly.
    static const float kOriginDeg[4] = {270, 0, 90, 180};
    float start = kOriginDeg[std::clamp(fillOrigin, 0, 3)];
    float sweep = 360 * fillAmount_ * (fillClockwise ? -1.0f : 1.0f);
    std::vector<float> angles;
    int steps = std::max(2, int(std::ceil(std::fabs(sweep) / 10)));
    for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * float(i) / float(steps));
    float cornerDeg = std::atan2(local.height, local.width) * Mathf::Rad2Deg;
    // Angles run from -360 (start 0, full clockwise) to 630 (start 270, full counter-clockwise),
    // so each corner is also tried a turn lower and higher.
    for (float corner : {cornerDeg, 180 - cornerDeg, 180 + cornerDeg, 360 - cornerDeg})
      for (float k : {-360.0f, 0.0f, 360.0f}) {
        float a = corner + k;
        // Dividing by the signed sweep gives progress from 0 to 1 in either direction; sweep is
        // not 0 here, as an empty fill has returned. For a clockwise quarter from the top of a
        // square, start is 90 and sweep -90: the corner at 45 gives 0.5 and is kept, the one at
        // -45 gives 1.5 and is dropped.
        if ((a - start) / sweep > 0 && (a - start) / sweep < 1) angles.push_back(a);
      }
    std::sort(angles.begin(), angles.end(), [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    auto vertex = [&](Vector2 p) {
      Vector2 px = r.CanvasToPixel(rt->LocalToCanvas(p));
      // The transform mirrors the vertices, so uv follows the local point as it is.
      Vector2 uv{(p.x - local.x) / local.width, 1 - (p.y - local.y) / local.height};
      return RenderVertex{px, col, uv};
    };
    std::vector<RenderVertex> tris;
    RenderVertex mid = vertex(local.center());
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
      tris.push_back(mid);
      tris.push_back(vertex(RayToEdge(local, angles[i])));
      tris.push_back(vertex(RayToEdge(local, angles[i + 1])));
    }
    r.DrawTriangles(sprite_.get(), full.size, tris);
    return;
  }

  Rect part = local;
  UvRect uv;
  if (type == Type::Filled) {
    float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      part.width = local.width * f;
      if (fillOrigin == 1) {
        // The uv range must shrink with the rectangle, or the whole image would be squeezed into
        // the part. At 0.25 of width 200, the part is 50 wide, starts 150 from the left and shows
        // u from 0.75.
        part.x = local.x + local.width - part.width;
        uv.u0 = 1 - f;
      } else {
        uv.u1 = f;
      }
    } else {
      part.height = local.height * f;
      // v counts from the top: a bottom fill shows the image's lower part.
      if (fillOrigin == 1) {
        part.y = local.y + local.height - part.height;
        uv.v1 = f;
      } else {
        uv.v0 = 1 - f;
      }
    }
  }
  Placement p = Place(r, part);
  if (sprite_) r.DrawSprite(*sprite_, p.center, p.size, p.angle, col, uv, p.flipX, p.flipY);
  else r.DrawRect(p.center, p.size, p.angle, col);
}

}  // namespace QV
