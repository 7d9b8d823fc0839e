/*
 * Loads the game scene on a headless engine and brings it to a chosen level. The constructor opens
 * the player record in the temporary directory and creates physics and input before the scene
 * loads. PlayLevel then steps the progression until the wanted level is current and hands over to
 * BuildTable, which injects the table's parts in order.
 */
#include "support/table_scene_fixture.h"

#include "navigation/scene_type.h"
#include "platform/engine/game_object.h"
#include "platform/storage/player_prefs.h"
#include "progress/i_game_progress_flow.h"
#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/pizza_zone.h"
#include "scenes/scenes.h"
#include "ui/screens/ui_screen_base.h"

namespace QV::Testing {

TableSceneTest::TableSceneTest() {
  PlayerPrefs::Open(dataDir.path());  // the player record of this test alone
  physics = std::make_unique<PhysicsWorld>(*engine);
  input = std::make_unique<InputSystem>(*engine);
  Scenes::RegisterAll(*engine);
  engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));
}

TableSceneTest::~TableSceneTest() {
  engine.reset();  // the scenes go first, then the systems they use
  input.reset();
  physics.reset();
  PlayerPrefs::Close();
}

void TableSceneTest::PlayLevel(const std::string& packPath, int stage) {
  // Through the progression, as a run gets there: at most once round every pack.
  auto* flow = Resolve<IGameProgressFlow>();
  auto target = LevelDesign::LevelPackAsset::Load(packPath);
  // stage counts from zero while the message counts from one, so stage 0 prints as level 1. A
  // failed ASSERT returns from this method only; the calling test carries on.
  ASSERT_TRUE(target && stage >= 0 && stage < int(target->levels.size())) << packPath << " level " << stage + 1;
  // Compares addresses, so Load must return the very pack object the flow holds.
  auto there = [&] { return flow->ActivePack() == target.get() && flow->CurrentLevel() == target->levels[size_t(stage)].get(); };
  for (int steps = 0; !there() && steps < 1000; ++steps) flow->ProgressPlayerFurther();
  ASSERT_TRUE(there()) << packPath << " level " << stage + 1 << " is not in the pack order";
  BuildTable();
}

void TableSceneTest::BuildTable() {
  container().Inject(Resolve<HotSpotPlacer>());
  container().Inject(Resolve<IngredientQueue>());
  container().Inject(Resolve<IngredientHighlight>());
  container().Inject(Resolve<PizzaZone>());
}

int TableSceneTest::DismissScreens() {
  // Collected before dismissing, so changes to the scene's roots can't disturb the index loop.
  std::vector<UI::Screens::UIScreenBase*> open;
  for (int i = 0; i < scene().rootCount(); ++i)
    if (auto* screen = scene().GetRoot(i)->GetComponent<UI::Screens::UIScreenBase>(); screen && !screen->dismissed())
      open.push_back(screen);
  for (auto* screen : open) screen->DismissWindow();
  return int(open.size());
}

}  // namespace QV::Testing
