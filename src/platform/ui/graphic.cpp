/*
 * Ties a graphic to its object's rectangle: Awake adds a missing RectTransform, and hit tests and
 * placement then look it up.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"

namespace QV {

RectTransform& Graphic::rectTransform() { return RectTransform::Of(*gameObject()); }

void Graphic::Awake() { RectTransform::Of(*gameObject()); }

bool Graphic::Contains(Vector2 canvasPoint) const {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  return rt && rt->ContainsCanvasPoint(canvasPoint);
}

// Sizes stay positive and a negative scale becomes a flip: width 100 at scale x -2 and canvas
// scale 0.5 gives 100 pixels with flipX set.
Graphic::Placement Graphic::Place(RenderSystem& r, Rect local) const {
  auto* rt = gameObject()->GetComponent<RectTransform>();
  const Transform& t = transform();
  Vector2 mid = rt ? rt->LocalToCanvas(local.center()) : t.TransformPoint({local.center().x, local.center().y, 0}).xy();
  Vector3 s = t.lossyScale();
  float k = r.canvasScale();
  return {r.CanvasToPixel(mid), {local.width * std::fabs(s.x) * k, local.height * std::fabs(s.y) * k}, t.rotationZ(),
          s.x < 0, s.y < 0};
}

}  // namespace QV
