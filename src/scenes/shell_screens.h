#pragma once
// The interface shell of a scene: the screens it can open by id (settings, shop) and the
// HUD buttons that open them.
namespace QV {
class Scene;
class SceneContext;
}  // namespace QV

namespace QV::Scenes {

// Adds the screen installer (with the settings and shop templates) to the scene's
// context, and a HUD canvas with the two opening buttons in the top corners.
void AddShellScreens(Scene& s, SceneContext& context);

}  // namespace QV::Scenes
