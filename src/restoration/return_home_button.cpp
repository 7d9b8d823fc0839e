#include "restoration/return_home_button.h"

#include "ui/screens/ui_screen_base.h"

namespace QV::UI::Elements {

void ReturnHomeButton::OnCreated(States::Ranking::ILevelingFacade* _leveling, LevelExitDelegate _exitDelegate) {
  onExit = [exit = std::move(_exitDelegate)] {
    if (exit) exit();
  };
  onClick().UnsubscribeAll(this);
  // The promotion is not applied on this path: the level-up screen shows the rank held.
  if (_leveling && _leveling->AreRequirementsMet()) onClick().Subscribe(this, [this] { ShowLevelUpScreen(); });
  else onClick().Subscribe(this, [this] { onExit(); });
}

void ReturnHomeButton::ShowLevelUpScreen() {
  if (!openScreen) return onExit();
  if (Screens::UIScreenBase* screen = openScreen(kLevelUpScreenId))
    screen->OnWillDismissed().Subscribe(this, [exit = onExit] { exit(); });
}

}  // namespace QV::UI::Elements
