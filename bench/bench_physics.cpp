// One frame of a table-like scene: 40 trigger colliders on a turning parent and 5
// flying bodies, stepped through the real frame loop.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"

namespace {

// Times Engine::Frame while five gravity-free bodies fly up through 40 trigger boxes that a
// turning parent carries round. Spin turns the parent on each update, so the boxes keep moving,
// and Counter gives each box an entry handler to call. The bodies are put back at the start every
// 90 frames, which keeps the crossings coming however long the run is.
struct Spin : QV::Component {
  void Update() override { transform().Rotate(1.5f); }
};

struct Counter : QV::Component {
  int enters = 0;
  void OnTriggerEnter2D(QV::Collider2D&) override { ++enters; }
};

void BM_TriggerFrame(benchmark::State& state) {
  QV::Engine engine;
  QV::PhysicsWorld world(engine);
  world.SetGravity({0, 0});
  auto& scene = engine.activeScene();
  QV::GameObject* table = scene.CreateObject("table");
  table->transform().SetPosition({0, 2, 0});
  table->AddComponent<Spin>();
  for (int i = 0; i < 40; ++i) {
    QV::GameObject* spot = scene.CreateObject("spot", &table->transform());
    // 0.157 is about a fortieth of a full turn, and the radius cycles through 0.5, 1, 1.5 and 2:
    // spot 10 sits near (0, 1.5).
    float a = float(i) * 0.157f, r = 0.5f + float(i % 4) * 0.5f;
    spot->transform().SetLocalPosition({r * std::cos(a), r * std::sin(a), 0});
    auto* box = spot->AddComponent<QV::BoxCollider2D>();
    box->SetSize({0.3f, 0.3f});
    box->SetTrigger(true);
    spot->AddComponent<Counter>();
  }
  std::vector<QV::Rigidbody2D*> pieces;
  for (int i = 0; i < 5; ++i) {
    QV::GameObject* p = scene.CreateObject("piece");
    auto* rb = p->AddComponent<QV::Rigidbody2D>();
    rb->SetGravityScale(0);
    p->AddComponent<QV::BoxCollider2D>()->SetSize({0.25f, 0.25f});
    pieces.push_back(rb);
  }
  int frame = 0;
  auto relaunch = [&] {
    for (size_t i = 0; i < pieces.size(); ++i) {
      pieces[i]->transform().SetPosition({-1.0f + float(i) * 0.5f, -3, 0});
      pieces[i]->SetVelocity({0, 8});
    }
  };
  relaunch();
  for (auto _ : state) {
    // Unhindered, 90 frames at speed 8 cover 12 units, from y = -3 to 9, past the farthest spots
    // near y = 4.
    if (++frame % 90 == 0) relaunch();
    engine.Frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_TriggerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
