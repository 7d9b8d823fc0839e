/*
 * Ends an ordinary table by running the injected exit handler at once, and registers the factory
 * for this kind.
 */
#include "gameplay/standard_extra.h"

#include "gameplay/from_screen.h"

namespace QV::LevelDesign {

void StandardExtra::AfterAllIngredientsWerePlaced(FromScreen _fromScreenRemoveHandler) { _fromScreenRemoveHandler.Run(); }

bool StandardExtra::RegisterKind() {
  Extra::RegisterKind(PIZZA_EXTRAS::STANDARD, [](PIZZA_EXTRAS) { return std::make_shared<StandardExtra>(); });
  return true;
}

}  // namespace QV::LevelDesign
