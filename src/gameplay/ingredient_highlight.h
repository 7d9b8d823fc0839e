#pragma once
// Marks the spots that expect the ingredient now loaded in the slingshot, when the remote
// feature switch allows it.
#include <vector>

#include "level_design/sprite_set_to_key_binding.h"
#include "platform/di/injectable.h"
#include "services/remote_config/feature_option_type.h"

namespace QV {

class IngredientHotSpot;

class IngredientHighlight {
  PZ_INJECTABLE(IngredientHighlight, Method(&IngredientHighlight::Highlight, FEATURE_OPTION_TYPE::HIGHLIGHT_ENABLED))

 public:
  // Injection method; runs each time the container injects the highlight.
  void Highlight(bool _isEnabled, SpriteSetToKeyBinding _current, std::vector<IngredientHotSpot*> _spots);
};

}  // namespace QV
