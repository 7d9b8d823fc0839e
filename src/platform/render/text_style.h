#pragma once
// How a block of text is laid out: base size, faces, alignment, wrapping.
#include "platform/core/math.h"

namespace QV {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  float size = 36;           // line size in the caller's units (canvas units, world units)
  bool bold = false;
  bool italic = false;
  bool rich = true;          // parse rich-text tags
  TextAlign align = TextAlign::Center;  // of each line within the block
  float wrapWidth = 0;       // in the same units; 0 or less: no wrapping
  float lineSpacing = 1;
  Color color = Color::white();  // runs without a colour tag; alpha applies to the whole block
};

}  // namespace QV
