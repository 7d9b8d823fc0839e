#pragma once
// The menu scene (MAIN_SCENE): the hub between the levels. Play starts the pack game;
// the daily entry, the settings and the shop; the player's badge and sauce count.
namespace QV {

class Scene;

namespace Scenes {
// Builds the menu into s.
void BuildMenuScene(Scene& s);
}  // namespace Scenes

}  // namespace QV
