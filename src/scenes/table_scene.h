#pragma once
// The table scenes: the objects, templates and installers of a scene where tables are
// played. Designer numbers come from "scenes/table".
#include <vector>

namespace QV {

class Animation;
class Animator;
class BeautyInstaller;
class GameObject;
class IngredientQueue;
class IngredientResourceInstaller;
class LineRenderer;
class PizzaInstaller;
class PizzaSpot;
class Scene;
class SceneContext;
struct Template;

namespace Scenes {

struct TableSettings;

// The table machinery every table scene holds, as BuildTable made it.
struct TableParts {
  SceneContext* context = nullptr;  // the scene's context, the first object of the scene
  IngredientQueue* queue = nullptr;
  GameObject* slingObject = nullptr;  // carries the slingshot and its installer
  GameObject* zoneObject = nullptr;   // carries the pizza zone and its installers
  PizzaInstaller* pizzaInstaller = nullptr;
  std::vector<PizzaSpot*> views;  // the pizza views on the turntable, in order
  Animation* turntableAnimation = nullptr;
  Animator* clothAnimator = nullptr;
  LineRenderer* board = nullptr;  // the cheese-board trace
};

// Builds the context, the physics layers, camera, background, table cloth, turntable with
// its pizza views, queue, slingshot, pizza zone and cheese board into s. Installs nothing.
// resources may be null (no skins then).
TableParts BuildTable(Scene& s, const TableSettings& cfg, const IngredientResourceInstaller* resources);
// The hot-spot template of the table settings.
Template HotSpotTemplate(const TableSettings& cfg);
// The score pop-ups over the table; returns their installer, for the scene to list.
BeautyInstaller* AddScorePopups(Scene& s, const TableSettings& cfg);
// Lists the table's scene bindings by id ("pizza_spot", "pizza_table", "tablecloth_switch",
// "board"), then the slingshot's, the zone's and the skins' installers, on the context.
void AddTableInstallers(const TableParts& table);
// The launcher's exit status when no level of any pack can be played.
inline constexpr int kNoPlayableLevelStatus = 5;

// Builds the pack game scene (GAME_SCENE) into s. When no level can be played, it logs so,
// asks the application to quit with kNoPlayableLevelStatus and builds nothing.
void BuildGameScene(Scene& s);
}  // namespace Scenes

}  // namespace QV
