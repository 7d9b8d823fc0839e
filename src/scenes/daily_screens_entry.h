#pragma once
// The menu's daily entry screen: its template, and the opener that shows it when the run
// was asked to start there.
#include "ui/screens/ui_screen_installer.h"

namespace QV::Scenes {

// The daily entry screen ("daily_detail_screen"): the pizza on its turntable, the
// ingredient tray, the rewards, the two timer faces, the start button and the skip offer
// with its confirmation panel.
UI::Screens::ScreenTemplate DailyDetailTemplate();

}  // namespace QV::Scenes
