#pragma once
// The table scenes: the objects, templates and installers of a scene where tables are
// played. Designer numbers come from "scenes/table".
namespace QV {

class Scene;

namespace Scenes {
// The launcher's exit status when no level of any pack can be played.
inline constexpr int kNoPlayableLevelStatus = 5;

// Builds the pack game scene (GAME_SCENE) into s. When no level can be played, it logs so,
// asks the application to quit with kNoPlayableLevelStatus and builds nothing.
void BuildGameScene(Scene& s);
}  // namespace Scenes

}  // namespace QV
