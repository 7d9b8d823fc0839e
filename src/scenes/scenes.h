#pragma once
// The game's scenes and app-wide objects, registered with the engine.
namespace QV {

class Engine;

namespace Scenes {
// Registers the scene builders and makes the app-wide context (audio, preferences).
void RegisterAll(Engine& engine);
// The scene the launcher starts in.
int FirstScene();
}  // namespace Scenes

}  // namespace QV
