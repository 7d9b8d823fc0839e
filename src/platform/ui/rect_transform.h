#pragma once
// A layout rectangle of a UI element, relative to its parent's rectangle.
//
// Canvas space: the 1080 x 1920 design canvas, origin at the bottom left, y up. The
// element's pivot sits at the object's local position (its transform), relative to the
// parent's pivot; local rotation and scale are the transform's too.
//
// anchorMin and anchorMax (0..1 of the parent rectangle) give the anchor box; the size
// is the anchor box's size plus sizeDelta; anchoredPosition is the pivot's offset from
// the anchor reference point (the anchor box point at the pivot's fraction). The
// anchored position is the stored value: the local position follows it when anchors or
// the parent's size change. Writing the transform's local position directly (or
// reparenting) is noticed at the next layout and becomes the new anchored position.
#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {

class GameObject;

class RectTransform : public Component {
 public:
  // The object's RectTransform, added if missing.
  static RectTransform& Of(GameObject& go);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  // Setters keep the anchored position (the element moves with its anchors).
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  // Shorthand: anchors, pivot, anchored position and size in one call.
  void Set(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);
  // Local position and scale (the transform's).
  void SetLocalPosition(Vector3 p);
  void SetLocalScale(Vector3 s);

  // Size in local units.
  Vector2 size() const;
  // The rectangle in local units, relative to the pivot.
  Rect rect() const;
  // The parent object's rectangle, or null.
  RectTransform* parentRect() const;

  // Corners in canvas space: bottom left, top left, top right, bottom right.
  void GetCanvasCorners(Vector2 out[4]) const;
  // Canvas-space point of a local point (local units, relative to the pivot) and back.
  Vector2 LocalToCanvas(Vector2 local) const;
  Vector2 CanvasToLocal(Vector2 canvas) const;
  bool ContainsCanvasPoint(Vector2 canvas) const;

  // Brings the transform's local position in line with the anchored position. The
  // canvas runs it before each draw and hit test; getters run it too.
  void Sync() const;
  // Sync of the parents' chain, top first, then this one.
  void SyncWithAncestors() const;

 private:
  Vector2 AnchorReference() const;
  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchored_{};
  mutable Vector2 written_{};  // the local position we last wrote
  mutable bool bound_ = false;
};

}  // namespace QV
