/*
 * Lights a row of toggles from the stage count: with Stage 2, dots 0 and 1 are on and the rest
 * off.
 */
#include "ui/elements/ui_pack_stage_controller.h"

#include "platform/ui/toggle.h"

namespace QV::UI::Elements {

void UIPackStageController::DisplayPackProgress(PackProgress _packProgress) {
  for (size_t i = 0; i < dots.size(); ++i) {
    Toggle* dot = dots[i].get();
    if (!dot) continue;
    bool on = int(i) < _packProgress.Stage;
    // Set silently, so the Raise below is the one announcement.
    dot->SetIsOnWithoutNotify(on);
    dot->onValueChanged().Raise(on);
  }
}

}  // namespace QV::UI::Elements
