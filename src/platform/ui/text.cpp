/*
 * Turns a label's settings into a TextStyle and hands it, with the placement of its rectangle, to
 * the renderer's DrawText.
 */
#include "platform/ui/text.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"

namespace QV {

// Labels let presses through by default: a caption must not shield the world or the
// button under it.
Text::Text() { raycastTarget = false; }

void Text::Draw(RenderSystem& r) {
  Color col = drawnColor();
  if (text_.empty() || col.a <= 0.002f) return;
  auto* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  Rect local = rt->rect();
  Placement p = Place(r, local);
  int a = int(alignment);
  TextStyle style;
  style.size = fontSize;
  style.bold = bold;
  style.italic = italic;
  style.rich = richText;
  // Depends on the enum's order, three columns per row: MiddleRight is 5, so column 2 aligns right
  // with anchor x 1, and row 1 gives anchor y 0.5.
  style.align = a % 3 == 0 ? TextAlign::Left : a % 3 == 1 ? TextAlign::Center : TextAlign::Right;
  style.wrapWidth = wrap ? local.width : 0;
  style.lineSpacing = lineSpacing;
  style.color = col;
  Vector2 anchor{float(a % 3) * 0.5f, 1.0f - float(a / 3) * 0.5f};
  // The absolute value keeps the text scale positive when the element is mirrored vertically.
  float pxPerUnit = r.canvasScale() * std::fabs(transform().lossyScale().y);
  r.DrawText(text_, style, pxPerUnit, p.center, p.size, anchor, p.angle, col.a);
}

}  // namespace QV
