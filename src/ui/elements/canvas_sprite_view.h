#pragma once
// Shows a small world-style object tree (sprite renderers under plain transforms, as a
// pizza view is built) inside a UI canvas: the canvas draws it in its place in the UI,
// above what comes before it. The tree's transforms are in canvas units, so its root
// usually carries a scale of canvas units per world unit.
//
// The renderers of the tree must be disabled, so the world pass leaves them alone; this
// view draws them whatever their enabled state, for the active objects, sorted by sorting
// layer and order (then hierarchy order). Use Hide on every renderer you add to the tree.
#include "platform/ui/graphic.h"

namespace QV {

class SpriteRenderer;

namespace UI::Elements {

class CanvasSpriteView : public Graphic {
 public:
  // Keeps r out of the world pass; its view draws it.
  static void Hide(SpriteRenderer& r);

  CanvasSpriteView() { raycastTarget = false; }
  void Draw(RenderSystem& renderer) override;
};

}  // namespace UI::Elements
}  // namespace QV
