#pragma once
// A UI canvas: the 1080 x 1920 design canvas drawn above the world, letterboxed with
// it. Its object's descendants with graphics are its UI, drawn in hierarchy order
// (parents before children, later siblings on top). A canvas under another canvas is
// part of that one's tree; only root canvases draw and take hits on their own.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/screen_layer.h"

namespace QV {

class Graphic;
class RectTransform;

class Canvas : public ScreenLayer {
 public:
  static constexpr float kWidth = 1080, kHeight = 1920;

  RectTransform& rectTransform();
  bool isRootCanvas() const;

  // The topmost raycast-target graphic under a canvas point, or null.
  Graphic* Raycast(Vector2 canvasPoint) const;
  // Enabled root canvases, topmost first.
  static std::vector<Canvas*> TopmostFirst();
  // Canvas points (origin bottom left, y up) and screen points (origin top left, y down).
  static Vector2 ScreenToCanvas(Vector2 screen) { return {screen.x, kHeight - screen.y}; }
  static Vector2 CanvasToScreen(Vector2 canvas) { return {canvas.x, kHeight - canvas.y}; }

  void Awake() override;
  void DrawScreen(RenderSystem& renderer) override;

 private:
  void Fit() const;  // the full design canvas, pivot at its centre
};

}  // namespace QV
