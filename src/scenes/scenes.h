#pragma once
// The game's scenes and app-wide objects, registered with the engine.
namespace QV {

class Engine;

namespace Scenes {
// Registers the scene builders and makes the app-wide context (audio, preferences).
void RegisterAll(Engine& engine);
// The scene the launcher starts in.
int FirstScene();
// The pack game starts at the Nth level of the pack order (1: the first pack's first level)
// when its level owner is next made; 0 leaves the owner to start where it would. The next
// owner takes the value, so a later scene load starts as usual.
void SetStartLevel(int n);
int TakeStartLevel();
}  // namespace Scenes

}  // namespace QV
