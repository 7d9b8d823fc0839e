#pragma once
// A polyline in world space with a width and colour (the cheese-board trace).
#include <vector>

#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {

class LineRenderer : public Component {
 public:
  int positionCount() const { return int(points_.size()); }
  // Grows with copies of the last point (or zero), or drops points from the end.
  void SetPositionCount(int n);
  void SetPosition(int i, Vector3 p);  // out-of-range indices are ignored
  Vector3 GetPosition(int i) const;  // zero for out-of-range indices
  const std::vector<Vector3>& positions() const { return points_; }
  // Points are world positions; when false they are local to the object's transform.
  bool useWorldSpace = true;
  float width = 0.1f;
  Color color = Color::white();
  int sortingLayer = 0;
  int sortingOrder = 5;

 private:
  std::vector<Vector3> points_;
};

}  // namespace QV
