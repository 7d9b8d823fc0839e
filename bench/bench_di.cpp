// Resolving a transient binding whose constructor takes three shared dependencies: the
// cost every "new object per request" binding pays.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/di/injectable.h"

namespace {

struct Queue {};
struct Zone {};
struct Locker {};

class Trigger {
  PZ_INJECTABLE(Trigger, Ctor<Queue*, Zone*, Locker*>())

 public:
  Trigger(Queue* q, Zone* z, Locker* l) : queue(q), zone(z), locker(l) {}
  Queue* queue;
  Zone* zone;
  Locker* locker;
};

void Bind(QV::DiContainer& c) {
  c.Bind<Queue>().AsSingle();
  c.Bind<Zone>().AsSingle();
  c.Bind<Locker>().AsSingle();
  c.Bind<Trigger>().AsTransient();
}

// The asker owns each new object.
void BM_ResolveTransientOwned(benchmark::State& state) {
  QV::DiContainer c;
  Bind(c);
  for (auto _ : state) {
    auto t = c.Get<std::unique_ptr<Trigger>>();
    benchmark::DoNotOptimize(t.get());
  }
}
BENCHMARK(BM_ResolveTransientOwned);

// The container keeps each new object for the object it is injected into (a T* field):
// an asker the container keeps is injected again and again. A child container is swapped
// now and then, outside the timing, so memory stays flat.
class Asker {
  PZ_INJECTABLE(Asker, Field(&Asker::trigger))

 public:
  Trigger* trigger = nullptr;
};

void BM_ResolveTransientKept(benchmark::State& state) {
  QV::DiContainer app;
  Bind(app);
  std::unique_ptr<QV::DiContainer> scene;
  Asker* asker = nullptr;
  auto fresh = [&] {
    scene = std::make_unique<QV::DiContainer>(&app);
    scene->Bind<Trigger>().AsTransient();
    scene->Bind<Asker>().AsSingle();
    asker = scene->Resolve<Asker>();
  };
  fresh();
  int n = 0;
  for (auto _ : state) {
    scene->Inject(asker);
    benchmark::DoNotOptimize(asker->trigger);
    if (++n == 4096) {
      state.PauseTiming();
      fresh();
      n = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ResolveTransientKept);

// For scale: one shared instance, a cache hit.
void BM_ResolveSingle(benchmark::State& state) {
  QV::DiContainer c;
  Bind(c);
  for (auto _ : state) benchmark::DoNotOptimize(c.Resolve<Queue>());
}
BENCHMARK(BM_ResolveSingle);

}  // namespace
