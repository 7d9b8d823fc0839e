// The headless frame loop on its own: an empty frame (the floor of every headless frame)
// and a table-sized hierarchy without game code or physics, where most components have no
// frame step (as sprites and colliders) and a few update or late-update under a turning
// parent. The four-pizza frame of the real scene, with and without the bot, is bench_bot.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics_world.h"

namespace {

void BM_EmptyFrame(benchmark::State& state) {
  QV::Engine engine;
  QV::PhysicsWorld physics(engine);
  for (auto _ : state) engine.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

struct Still : QV::Component {};
struct Spin : QV::Component {
  void Update() override { transform().Rotate(0.5f); }
};
struct Follow : QV::Component {
  float x = 0;
  void LateUpdate() override { x += transform().position().x; }
};

void BM_HierarchyFrame(benchmark::State& state) {
  QV::Engine engine;
  auto& scene = engine.activeScene();
  QV::GameObject* table = scene.CreateObject("table");
  table->AddComponent<Spin>();
  for (int p = 0; p < 4; ++p) {
    QV::GameObject* pizza = scene.CreateObject("pizza", &table->transform());
    pizza->transform().SetLocalPosition({float(p) - 1.5f, 1, 0});
    pizza->AddComponent<Spin>();
    for (int s = 0; s < 12; ++s) {
      QV::GameObject* spot = scene.CreateObject("spot", &pizza->transform());
      spot->transform().SetLocalPosition({0.3f * float(s % 4), 0.3f * float(s / 4), 0});
      spot->AddComponent<Still>();
      spot->AddComponent<Still>();
      if (s % 4 == 0) spot->AddComponent<Follow>();
    }
  }
  for (auto _ : state) engine.Frame(1.0 / 60);
}
BENCHMARK(BM_HierarchyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
