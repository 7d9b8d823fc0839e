#pragma once
// A UI text label: rich text (<color=#DD1E16>, <size=32>, <b>, <i>) and line feeds,
// laid out in the element's rectangle. Sizes are canvas units.
#include <string>

#include "platform/ui/graphic.h"

namespace QV {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text();
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  float fontSize = 36;
  bool bold = false;
  bool italic = false;
  bool richText = true;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // Wraps lines at the rectangle's width; otherwise lines run past it.
  bool wrap = true;
  float lineSpacing = 1;

  void Draw(RenderSystem& renderer) override;

 private:
  std::string text_;
};

}  // namespace QV
