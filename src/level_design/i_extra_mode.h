#pragma once
#include "level_design/level_enums.h"

namespace QV::LevelDesign {

// The mode that follows a solved table.
class IExtraMode {
 public:
  virtual ~IExtraMode() = default;
  virtual PIZZA_EXTRAS Extras() const = 0;
};

}  // namespace QV::LevelDesign
