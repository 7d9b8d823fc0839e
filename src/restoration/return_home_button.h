#pragma once
// The restoration screen's way back to the menu. With a promotion pending when the screen
// is created, the level-up screen shows first and the level is left when it closes.
#include <functional>

#include "platform/di/injectable.h"
#include "progress/i_game_progress_flow.h"
#include "progress/i_leveling_facade.h"
#include "ui/elements/noisy_button.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV::UI::Elements {

class ReturnHomeButton : public NoisyButton {
  PZ_INJECTABLE(ReturnHomeButton, Inherit<NoisyButton>(), Field(&ReturnHomeButton::openScreen),
                Method(&ReturnHomeButton::OnCreated))

 public:
  static constexpr const char* kLevelUpScreenId = "level_up";

  // Injection method.
  void OnCreated(States::Ranking::ILevelingFacade* _leveling, LevelExitDelegate _exitDelegate);

 private:
  void ShowLevelUpScreen();

  Screens::OpenScreenDelegate openScreen;
  std::function<void()> onExit;
};

}  // namespace QV::UI::Elements
