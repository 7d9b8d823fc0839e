#pragma once
// Base of the drawn UI elements (images, text labels). A graphic draws inside its
// object's RectTransform, under a Canvas, in hierarchy order (later siblings on top).
#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {

class RectTransform;
class RenderSystem;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Whether the pointer can hit this graphic (a hit stops the press reaching the world).
  bool raycastTarget = true;
  // A colour multiplied on top of `color`, set by the selectable it belongs to.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  // The colour drawn: color times tint.
  Color drawnColor() const { return color_ * tint_; }

  // The object's RectTransform (added if missing).
  RectTransform& rectTransform();
  // Whether a canvas point lies on this graphic's rectangle.
  bool Contains(Vector2 canvasPoint) const;

  void Awake() override;
  // Draws with the renderer's canvas mapping; called by the canvas.
  virtual void Draw(RenderSystem& renderer) = 0;

 protected:
  // Centre (output pixels), size (pixels), angle and flips of a local rectangle.
  struct Placement { Vector2 center, size; float angle; bool flipX, flipY; };
  Placement Place(RenderSystem& r, Rect local) const;

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
};

}  // namespace QV
