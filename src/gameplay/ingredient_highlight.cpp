/*
 * Sets the active flag on each live spot: true where its sort equals the loaded key, false
 * elsewhere, so marks from the former ingredient clear.
 */
#include "gameplay/ingredient_highlight.h"

#include "gameplay/ingredient_hot_spot.h"

namespace QV {

void IngredientHighlight::Highlight(bool _isEnabled, SpriteSetToKeyBinding _current, std::vector<IngredientHotSpot*> _spots) {
  if (!_isEnabled) return;
  for (auto* spot : _spots)
    if (spot && spot->alive()) spot->Attenuate(spot->Sort() == _current.key);
}

}  // namespace QV
