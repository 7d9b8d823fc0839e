#pragma once
// One designed ingredient place: the expected sort and its point relative to the pizza's
// centre, in the pizza's own unscaled units.
#include <string>

#include "platform/core/math.h"

namespace QV {

struct Ingredient {
  std::string Sort;
  Vector3 Point{};
  Ingredient() = default;
  explicit Ingredient(std::string _sort) : Sort(std::move(_sort)) {}
  Ingredient(std::string _sort, Vector3 _point) : Sort(std::move(_sort)), Point(_point) {}
  bool operator==(const Ingredient&) const = default;
};

}  // namespace QV
