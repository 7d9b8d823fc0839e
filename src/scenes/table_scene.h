#pragma once
// The table scenes: the objects, templates and installers of a scene where tables are
// played. Designer numbers come from "scenes/table".
namespace QV {

class Scene;

namespace Scenes {
// Builds the pack game scene (GAME_SCENE) into s.
void BuildGameScene(Scene& s);
}  // namespace Scenes

}  // namespace QV
