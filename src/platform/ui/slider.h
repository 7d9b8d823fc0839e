#pragma once
// A slider: a value between minValue and maxValue shown by a fill rectangle (and an
// optional handle) whose anchors follow the normalised value. Pressing and dragging on
// it sets the value from the pointer while interactable.
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/ui/selectable.h"

namespace QV {

class RectTransform;

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // The range; the value is clamped into it again (notifying when it changes).
  void SetRange(float min, float max);
  bool wholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool on);
  Direction direction() const { return dir_; }
  void SetDirection(Direction d);

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); raises onValueChanged on change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as 0..1 of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  Event<float>& onValueChanged() { return onValueChanged_; }

  // Stretched along the direction up to the value; may be null.
  RectTransform* fillRect() const { return fill_.get(); }
  void SetFillRect(RectTransform* r);
  // Placed at the value; may be null.
  RectTransform* handleRect() const { return handle_.get(); }
  void SetHandleRect(RectTransform* r);

  void OnUiPointerDown(Vector2 canvasPoint) override;
  void OnDrag(Vector2 canvasPoint) override;
  void OnEnable() override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 canvasPoint);

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Direction dir_ = Direction::LeftToRight;
  Handle<RectTransform> fill_, handle_;
  Event<float> onValueChanged_;
};

}  // namespace QV
