#pragma once
// The interface shell of a scene: the screens it can open by id (settings, shop) and the
// HUD buttons that open them.
#include <vector>

#include "ui/screens/ui_screen_installer.h"

namespace QV {
class Scene;
class SceneContext;
}  // namespace QV

namespace QV::Scenes {

// Adds the screen installer (with the settings and shop templates, then the scene's own
// sceneScreens) to the scene's context, and a HUD canvas with the two opening buttons in
// the top corners.
void AddShellScreens(Scene& s, SceneContext& context, std::vector<UI::Screens::ScreenTemplate> sceneScreens = {});

// The pack game's HUD along the top wall, between the corner buttons and below the ad
// banner's strip: the level label,
// the pack's stage dots and the experience bar with the rank. The widgets are bound by
// type so the table's transition injects them again; the bar is also a player observer,
// refreshed after each gain.
void AddGameHud(Scene& s, SceneContext& context);

}  // namespace QV::Scenes
