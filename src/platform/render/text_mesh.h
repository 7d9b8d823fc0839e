#pragma once
// World-space text (the queue counter "3/12", score pop-ups "+5"), centred on its object.
#include <string>

#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {

class TextMesh : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); ++version_; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float characterSize = 0.4f;  // world units of a line's height
  bool bold = true;
  int sortingLayer = 0;
  int sortingOrder = 10;
  // Bumped on every text change; the renderer re-renders the texture only then.
  unsigned version() const { return version_; }

 private:
  std::string text_;
  Color color_ = Color::white();
  unsigned version_ = 0;
};

}  // namespace QV
