/*
 * Computes a UI element's size and position from its parent's rectangle and keeps the Transform in
 * step with them. Sizes are worked out on demand by recursion up the parents, while the position
 * is stored as an offset and pushed to the Transform by Sync. Sync also detects positions written
 * to the Transform by others, by comparing with the last one it wrote. Setters that affect layout
 * therefore call it before and after their change.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/game_object.h"

namespace QV {

RectTransform& RectTransform::Of(GameObject& go) {
  if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
  return *go.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = gameObject() ? transform().parent() : nullptr;
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::size() const {
  RectTransform* p = parentRect();
  Vector2 ps = p ? p->size() : Vector2{};
  // Without a parent rectangle the size is just sizeDelta. With anchors 0 and 1 under a parent
  // 1080 wide, a sizeDelta of -40 gives 1040.
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return {};
  Rect pr = p->rect();
  Vector2 lo{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
  Vector2 hi{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
  // With a parent rectangle from -100 to 100, anchors 0.25 and 0.75 give lo -50 and hi 50; pivot 0
  // then yields -50, pivot 0.5 yields 0.
  return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

void RectTransform::Sync() const {
  if (!gameObject()) return;
  Transform& t = transform();
  Vector3 lp = t.localPosition();
  Vector2 ref = AnchorReference();
  // The first call takes nothing over from the Transform: the stored anchored position overwrites
  // whatever x and y it had. Later, a position that differs from written_ counts as an outside
  // write and is turned into an offset from the current reference. Depth z is kept.
  if (!bound_) bound_ = true;
  else if (lp.x != written_.x || lp.y != written_.y) anchored_ = lp.xy() - ref;  // written from outside
  Vector2 want = ref + anchored_;
  if (lp.x != want.x || lp.y != want.y) t.SetLocalPosition({want.x, want.y, lp.z});
  written_ = want;
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  // Takes in a pending outside write first; otherwise the second Sync would mistake it for a new
  // one and overwrite v.
  Sync();
  anchored_ = v;
  Sync();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  // A pending outside write must be measured against the old anchors, before they change.
  Sync();
  anchorMin_ = v;
  Sync();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  Sync();
  anchorMax_ = v;
  Sync();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Sync();
}

void RectTransform::SetPivot(Vector2 v) {
  Sync();
  pivot_ = v;
  Sync();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  Sync();
  sizeDelta_ = v;
  Sync();
}

void RectTransform::Set(Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta) {
  Sync();
  anchorMin_ = aMin;
  anchorMax_ = aMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  anchored_ = anchoredPosition;
  Sync();
}

void RectTransform::SetLocalPosition(Vector3 p) {
  // Makes sure the element is bound, since a first Sync after the write would discard p. The Sync
  // below then turns p into the anchored position.
  Sync();
  transform().SetLocalPosition(p);
  Sync();
}

void RectTransform::SetLocalScale(Vector3 s) { transform().SetLocalScale(s); }

void RectTransform::SyncWithAncestors() const {
  // The chain ends at the first parent object without a RectTransform.
  if (RectTransform* p = parentRect()) p->SyncWithAncestors();
  Sync();
}

Vector2 RectTransform::LocalToCanvas(Vector2 local) const {
  SyncWithAncestors();
  return transform().TransformPoint({local.x, local.y, 0}).xy();
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvas) const {
  SyncWithAncestors();
  return transform().InverseTransformPoint({canvas.x, canvas.y, 0}).xy();
}

void RectTransform::GetCanvasCorners(Vector2 out[4]) const {
  Rect r = rect();
  out[0] = LocalToCanvas({r.x, r.y});
  out[1] = LocalToCanvas({r.x, r.y + r.height});
  out[2] = LocalToCanvas({r.x + r.width, r.y + r.height});
  out[3] = LocalToCanvas({r.x + r.width, r.y});
}

// Testing in local space makes rotation and scale count.
bool RectTransform::ContainsCanvasPoint(Vector2 canvas) const { return rect().Contains(CanvasToLocal(canvas)); }

}  // namespace QV
