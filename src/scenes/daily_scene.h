#pragma once
// The daily challenge scene (DAILY_SCENE): the table of the pack scene with the daily
// level owner in place of the progression, the level timer on the HUD, the restoration
// screen and the daily reward and retry screens.
namespace QV {
class Scene;
}

namespace QV::Scenes {

// Builds the daily scene into s. Without a daily level to play it logs so and goes back
// to the menu (the challenge stays available).
void BuildDailyScene(Scene& s);

}  // namespace QV::Scenes
