// One frame of a four-pizza table in play in the real pack scene, headless (no drawing),
// against the bare 40-trigger physics frame of bench_physics as the yardstick.
#include <benchmark/benchmark.h>

#include "app/autoplay_bot.h"
#include "navigation/scene_type.h"
#include "platform/core/log.h"
#include "platform/di/scene_context.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "progress/i_game_progress_flow.h"
#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/turntable_swap_system.h"
#include "scenes/scenes.h"

namespace {

void BM_FourPizzaTableFrame(benchmark::State& state) {
  QV::Debug::SetEchoToStderr(false);
  QV::Resources::SetRoot(PZ_SOURCE_RESOURCES);
  QV::Application::SetPersistentDataPath("/tmp");
  QV::Engine engine;
  QV::PhysicsWorld physics(engine);
  QV::InputSystem input(engine);
  QV::Scenes::RegisterAll(engine);
  engine.LoadScene(int(QV::SCENE_TYPE::GAME_SCENE));
  auto& c = QV::SceneContext::Find(engine.activeScene())->container();
  // Pack 2, level 3: four pizzas on a turning table, each turning on its own.
  QV::TurntableSwapSystem::StepToLevel(*c.Resolve<QV::IGameProgressFlow>(), 13);
  // The table is built as after a transition: placer, queue, highlight, zone.
  c.Inject(c.Resolve<QV::HotSpotPlacer>());
  c.Inject(c.Resolve<QV::IngredientQueue>());
  c.Inject(c.Resolve<QV::IngredientHighlight>());
  c.Inject(c.Resolve<QV::PizzaZone>());
  QV::GameObject* bot = engine.persistentScene().CreateObject("bot");
  bot->AddComponent<QV::App::AutoplayBot>(0.0, 1u, [&](QV::Vector2 w) { input.Tap(w); });
  for (int i = 0; i < 90; ++i) engine.Frame(1.0 / 60);  // slid in, throwing
  for (auto _ : state) engine.Frame(1.0 / 60);
}
BENCHMARK(BM_FourPizzaTableFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
