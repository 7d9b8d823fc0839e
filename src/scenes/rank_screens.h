#pragma once
// The templates of the two screens that end a run of play on a high note: the level-up
// screen (a promotion with its reward and a share button) and the score screen (the
// level's score counted up, with the rewarded-video bonus offer).
#include <vector>

#include "ui/screens/ui_screen_installer.h"

namespace QV::Scenes {

// The level-up and score screen templates, for a scene's screen installer.
std::vector<UI::Screens::ScreenTemplate> RankScreens();

}  // namespace QV::Scenes
