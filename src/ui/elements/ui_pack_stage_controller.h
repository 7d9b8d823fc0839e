#pragma once
// The pack progress as a row of dots: the dots of the stages reached are on.
#include <vector>

#include "level_design/level_pack_asset.h"
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/component.h"

namespace QV {
class Toggle;
}

namespace QV::UI::Elements {

class UIPackStageController : public Component {
  PZ_INJECTABLE(UIPackStageController, Method(&UIPackStageController::DisplayPackProgress))

 public:
  std::vector<Handle<Toggle>> dots;  // scene data: one switch per stage, in order

  // Turns dot i on when i < Stage, and raises every dot's value-changed event with its
  // state so its scene-data listeners run even when it did not change.
  void DisplayPackProgress(PackProgress _packProgress);
};

}  // namespace QV::UI::Elements
