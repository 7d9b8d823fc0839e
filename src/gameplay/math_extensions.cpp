/*
 * Converts degrees to radians and applies the plane rotation matrix, which keeps the vector's
 * length.
 */
#include "gameplay/math_extensions.h"

#include <cmath>

namespace QV::Toolkit {

Vector2 MathExtensions::Rotate(Vector2 _vector, float _degrees) {
  const float a = _degrees * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  return {_vector.x * c - _vector.y * s, _vector.x * s + _vector.y * c};
}

}  // namespace QV::Toolkit
