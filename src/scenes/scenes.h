#pragma once
// The game's scenes and app-wide objects, registered with the engine.
namespace QV {

class Engine;

namespace Scenes {
// Registers the scene builders. The first scene built makes the app-wide context.
void RegisterAll(Engine& engine);
// Makes the app-wide context (navigation, audio, preferences, player, analytics) unless it
// exists.
void BuildAppWide();
// The scene the launcher starts in: the loading scene.
int FirstScene();
// The pack game starts at the Nth level of the pack order (1: the first pack's first level)
// when its level owner is next made; 0 leaves the owner to start where it would. The next
// owner takes the value, so a later scene load starts as usual.
void SetStartLevel(int n);
int TakeStartLevel();
// Whether a start level waits for the next owner.
bool HasStartLevel();
// The scene built before the one being built now (or last built); -1 for none.
int PreviousScene();
// The menu opens the daily entry screen when it is next built; the menu takes the request,
// so a later visit opens as usual.
void SetOpenDailyEntry(bool on);
bool TakeOpenDailyEntry();
}  // namespace Scenes

}  // namespace QV
