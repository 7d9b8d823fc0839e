// The autoplay bot on a four-pizza table of the real pack scene, headless: the whole frame
// with and without the bot, and the bot's own update alone. The table is built again every
// ten seconds of play, so every timed frame is a frame of that table.
#include <benchmark/benchmark.h>

#include <chrono>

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

constexpr int kFramesPerTable = 600;

struct Table {
  QV::Engine engine;
  QV::PhysicsWorld physics{engine};
  QV::InputSystem input{engine};
  int framesLeft = 0;

  Table() {
    QV::Debug::SetEchoToStderr(false);
    QV::Resources::SetRoot(PZ_SOURCE_RESOURCES);
    QV::Application::SetPersistentDataPath("/tmp");
    QV::Scenes::RegisterAll(engine);
    engine.LoadScene(int(QV::SCENE_TYPE::GAME_SCENE));
  }
  // Pack 2, level 3: four pizzas on a turning table, each turning on its own.
  void Rebuild() {
    auto& c = QV::SceneContext::Find(engine.activeScene())->container();
    QV::TurntableSwapSystem::StepToLevel(*c.Resolve<QV::IGameProgressFlow>(), 13);
    // The table is built as after a transition: placer, queue, highlight, zone.
    c.Inject(c.Resolve<QV::HotSpotPlacer>());
    c.Inject(c.Resolve<QV::IngredientQueue>());
    c.Inject(c.Resolve<QV::IngredientHighlight>());
    c.Inject(c.Resolve<QV::PizzaZone>());
    for (int i = 0; i < 70; ++i) engine.Frame(1.0 / 60);  // slid in
    framesLeft = kFramesPerTable;
  }
};

void BM_FourPizzaFrame(benchmark::State& state) {
  Table t;
  if (state.range(0)) {
    QV::GameObject* bot = t.engine.persistentScene().CreateObject("bot");
    bot->AddComponent<QV::App::AutoplayBot>(0.0, 1u, [&](QV::Vector2 w) { t.input.Tap(w); });
  }
  t.Rebuild();
  for (auto _ : state) {
    if (--t.framesLeft <= 0) {
      state.PauseTiming();
      t.Rebuild();
      state.ResumeTiming();
    }
    t.engine.Frame(1.0 / 60);
  }
}
BENCHMARK(BM_FourPizzaFrame)->ArgName("bot")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The bot's update by itself, called by hand before each frame.
void BM_BotUpdate(benchmark::State& state) {
  Table t;
  QV::GameObject* host = t.engine.persistentScene().CreateObject("bot");
  auto* bot = host->AddComponent<QV::App::AutoplayBot>(0.0, 1u, [&](QV::Vector2 w) { t.input.Tap(w); });
  bot->SetEnabled(false);  // the engine does not update it; this loop does
  t.Rebuild();
  for (auto _ : state) {
    if (--t.framesLeft <= 0) t.Rebuild();
    auto begin = std::chrono::steady_clock::now();
    bot->Update();
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    t.engine.Frame(1.0 / 60);
  }
  state.counters["throws"] = bot->throws();
}
BENCHMARK(BM_BotUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
