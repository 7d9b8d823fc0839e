#pragma once
// Small vector helpers of the game's own.
#include "platform/core/math.h"

namespace QV::Toolkit {

struct MathExtensions {
  // _vector turned counter-clockwise by _degrees.
  static Vector2 Rotate(Vector2 _vector, float _degrees);
};

}  // namespace QV::Toolkit
