#pragma once
// The restoration screen of a level scene and its two offer tickers, in the game's look,
// with the installers that choose the screen's parts. Scene-agnostic: the pack scene and
// the daily scene add the same.
#include "platform/engine/scene.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV {
class SceneContext;
}

namespace QV::Scenes {

// What the pack game's restart does, told under a missing offer.
inline constexpr const char* kPackRestartLine = "Start again from level 1.";

// "restoration": the level and score labels, the restart and return-home buttons;
// restartLine says, once there is no offer, where the restart button leads.
UI::Screens::ScreenTemplate RestorationScreenTemplate(const char* restartLine = kPackRestartLine);
// Roots carrying a TickerView: the sauce offer and the rewarded-video offer.
Template SauseTickerTemplate();
Template AdsTickerTemplate();

// Adds the restoration screen to the scene's screen list (after AddShellScreens), and the
// losing state's and the screen parts' installers to its context.
void AddRestorationScreen(Scene& s, SceneContext& context, const char* restartLine = kPackRestartLine);

}  // namespace QV::Scenes
