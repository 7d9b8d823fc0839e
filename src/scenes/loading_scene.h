#pragma once
// The loading scene (INIT), shown once per start, and the pieces of its look that the
// menu shares: the kitchen wall with the counter, and a few UI element makers.
#include <string>

#include "platform/core/math.h"
#include "platform/ui/text.h"

namespace QV {

class GameObject;
class Image;
class Scene;

namespace Scenes {

// Builds the loading scene into s: the wall and counter, the title, the progress slider
// and its installer. The scene that follows is the menu, or the pack game when the run
// was asked to start at a level (SetStartLevel).
void BuildLoadingScene(Scene& s);

// The camera, the kitchen wall and the counter of the table scenes.
void AddKitchen(Scene& s);
// A UI element under parent: anchored at anchor (0..1 of the parent), centred on position.
GameObject* UiElement(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);
// An image of sprite (none: a plain rectangle of color) on go; keeps the sprite's aspect.
Image* UiImage(GameObject* go, const char* sprite, Color color = Color::white());
// A label that the pointer passes through.
Text* UiLabel(GameObject& parent, const std::string& name, std::string text, Vector2 position, Vector2 size, float fontSize,
              Color color, TextAnchor alignment = TextAnchor::MiddleCenter);

// The game's colours.
inline constexpr Color kInkColor = {0.35f, 0.2f, 0.09f, 1};     // dark crust brown
inline constexpr Color kTomatoColor = {0.72f, 0.18f, 0.13f, 1};  // tomato red
inline constexpr Color kCreamColor = {1.0f, 0.96f, 0.87f, 1};    // dough cream

}  // namespace Scenes
}  // namespace QV
