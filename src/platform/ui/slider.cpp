/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rectangles.
 * Value changes, from code or pointer, end in Set, which clamps, stores, updates the visuals and
 * then notifies. Pointer points are converted to a fraction of the track, the inverse of what
 * UpdateVisuals does.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace QV {

float Slider::Clamp(float v) const {
  // std::clamp needs its bounds in order, and the range may be given with min above max.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  return whole_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, because the range may have moved: 5 is half of 0..10 but a
  // quarter of 0..20. Listeners are called last and find the value and visuals up to date.
  UpdateVisuals();
  if (changed && notify) onValueChanged_.Raise(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetRange(float min, float max) {
  min_ = min;
  max_ = max;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

void Slider::SetDirection(Direction d) {
  dir_ = d;
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(min_, max_)) return 0;
  // Works for a reversed range too: 7.5 between 10 and 0 gives -2.5 / -10 = 0.25.
  return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * Mathf::Clamp01(n)); }

void Slider::SetFillRect(RectTransform* r) {
  fill_ = HandleOf(r);
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handle_ = HandleOf(r);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  bool horizontal = dir_ == Direction::LeftToRight || dir_ == Direction::RightToLeft;
  bool reversed = dir_ == Direction::RightToLeft || dir_ == Direction::TopToBottom;
  int axis = horizontal ? 0 : 1;
  auto along = [&](Vector2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
  if (RectTransform* f = fill_.get()) {
    Vector2 lo{0, 0}, hi{1, 1};
    // At n = 0.25 the fill spans 0 to 0.25 along the axis, or 0.75 to 1 when reversed; across it,
    // the full track.
    if (reversed) along(lo, 1 - n);
    else along(hi, n);
    f->SetAnchors(lo, hi);
  }
  if (RectTransform* h = handle_.get()) {
    Vector2 lo{0, 0}, hi{1, 1};
    float at = reversed ? 1 - n : n;
    along(lo, at);
    // Equal anchors along the axis pin the handle to a point, leaving its length there to its
    // sizeDelta.
    along(hi, at);
    h->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(Vector2 p) {
  if (!IsInteractable()) return;
  // The track is the fill's parent when there is one, else the slider itself.
  RectTransform* track = fill_.get() ? fill_->parentRect() : nullptr;
  if (!track) track = gameObject()->GetComponent<RectTransform>();
  if (!track) return;
  Rect r = track->rect();
  Vector2 local = track->CanvasToLocal(p);
  bool horizontal = dir_ == Direction::LeftToRight || dir_ == Direction::RightToLeft;
  // Local points are relative to the pivot, so the rectangle's start is subtracted: on a track
  // from -100 to 100, x = -50 gives 0.25. Points beyond the ends are clamped by
  // SetNormalizedValue.
  float n = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  if (dir_ == Direction::RightToLeft || dir_ == Direction::TopToBottom) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnUiPointerDown(Vector2 p) {
  Selectable::OnUiPointerDown(p);
  SetFromPointer(p);
}

void Slider::OnDrag(Vector2 p) { SetFromPointer(p); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

}  // namespace QV
