#pragma once
// The extra mode of an ordinary pizza: nothing extra, the table just leaves.
#include "level_design/extra.h"
#include "platform/di/injectable.h"

namespace QV {
struct FromScreen;
}

namespace QV::LevelDesign {

class StandardExtra : public Extra {
  PZ_INJECTABLE(StandardExtra, Method(&StandardExtra::AfterAllIngredientsWerePlaced, Optional{}))

 public:
  StandardExtra() : Extra(PIZZA_EXTRAS::STANDARD) {}
  // Injection method: runs when the solved-table handler injects the extra mode.
  void AfterAllIngredientsWerePlaced(FromScreen _fromScreenRemoveHandler);
  // Makes "Pizzas/Extras/STANDARD" load as this class; before any extra is loaded.
  static bool RegisterKind();
};

// Registered by every program that links the transition (it includes this header).
inline const bool kStandardExtraRegistered = StandardExtra::RegisterKind();

}  // namespace QV::LevelDesign
