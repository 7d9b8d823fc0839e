// Cost of one frame that steps 1,000 routines, each waiting for the next frame in a loop,
// spread over the components of one or more objects. The baseline runs the same objects
// without routines, so the difference is the routine stepping.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace {

using namespace QV;

constexpr int kRoutines = 1000;

struct Ticker : Component {
  int steps = 0;
};

Routine EveryFrame(Ticker* t) {
  while (true) {
    ++t->steps;
    co_await NextFrame{};
  }
}

void FrameWithRoutines(benchmark::State& state, bool withRoutines) {
  Debug::SetEchoToStderr(false);
  auto engine = std::make_unique<Engine>();
  const int objects = int(state.range(0));
  for (int o = 0; o < objects; ++o) {
    auto* t = engine->activeScene().CreateObject("ticker")->AddComponent<Ticker>();
    if (!withRoutines) continue;
    // Routines split as evenly as the object count allows.
    int count = kRoutines / objects + (o < kRoutines % objects ? 1 : 0);
    for (int i = 0; i < count; ++i) t->StartRoutine(EveryFrame(t));
  }
  engine->Frame(1.0 / 60.0);  // first frame runs the start step
  for (auto _ : state) engine->Frame(1.0 / 60.0);
  state.counters["routines"] = double(engine->routineCount());
  if (withRoutines) state.SetItemsProcessed(state.iterations() * int64_t(engine->routineCount()));
}

void BM_FrameWith1000Routines(benchmark::State& state) { FrameWithRoutines(state, true); }
void BM_FrameWithoutRoutines(benchmark::State& state) { FrameWithRoutines(state, false); }

BENCHMARK(BM_FrameWith1000Routines)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutRoutines)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
