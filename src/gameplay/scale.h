#pragma once
// A pizza's size factor and the seven designed sizes that convert to it.
#include "platform/core/enum_name.h"
#include "platform/core/math.h"

namespace QV {

PZ_ENUM(PIZZA_SIZE, ONE = 0, TWO = 1, THREE = 2, FOUR = 3, FIVE = 4, SIX = 5, SEVEN = 6)

struct Scale {
  float scale = 0;
  constexpr Scale() = default;
  constexpr Scale(float f) : scale(f) {}
  // By the size table; a value outside the enumeration gives 0.
  static constexpr Scale FromSize(PIZZA_SIZE s) {
    constexpr float kTable[] = {0.85f, 0.76f, 0.67f, 0.55f, 0.49f, 0.38f, 0.25f};
    int i = static_cast<int>(s);
    return i >= 0 && i < 7 ? Scale(kTable[i]) : Scale(0);
  }
  constexpr operator float() const { return scale; }
  constexpr Vector3 ToVector3() const { return {scale, scale, scale}; }
  constexpr Scale operator*(float f) const { return Scale(scale * f); }
  constexpr bool operator==(const Scale&) const = default;
};

}  // namespace QV
