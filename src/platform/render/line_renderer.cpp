/*
 * Keeps the polyline's points in one vector that only SetPositionCount resizes; a negative count
 * empties it, and every index is then refused.
 */
#include "platform/render/line_renderer.h"

namespace QV {

void LineRenderer::SetPositionCount(int n) {
  if (n < 0) n = 0;
  Vector3 fill = points_.empty() ? Vector3{} : points_.back();
  points_.resize(size_t(n), fill);
}

void LineRenderer::SetPosition(int i, Vector3 p) {
  if (i < 0 || i >= positionCount()) return;
  points_[size_t(i)] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
  if (i < 0 || i >= positionCount()) return {};
  return points_[size_t(i)];
}

}  // namespace QV
