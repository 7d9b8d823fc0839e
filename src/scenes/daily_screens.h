#pragma once
// The daily scene's own screens: the reward after a solved daily level and the retry offer
// after the time ran out, in the look of the game's other cards.
#include "ui/screens/ui_screen_installer.h"

namespace QV::Scenes {

// "daily_reward": the two rewards and the claim button that dismisses the screen.
UI::Screens::ScreenTemplate DailyRewardTemplate();
// "daily_retry": the emptying bar, the video button (accept) and the decline button.
UI::Screens::ScreenTemplate DailyRetryTemplate();

}  // namespace QV::Scenes
