// Frame time of the headless software renderer: 200 SVG sprites (a tenth of them
// turning, as the table does) and 20 UI text labels (two of them changing twice a
// second, like a countdown), at 1080 x 1920 and at the headless default 540 x 960.
// Reports the median frame (engine frame with its render stage) in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using namespace QV;

// Measures whole frames of a scene mixing still sprites, turning sprites and text labels, some of
// which change. The sprites come from a folder found relative to this source file, so the working
// directory does not matter. Setup selects the video driver and the resource root before the
// renderer and the sprites need them, then ten untimed frames run. Each timed frame is also
// clocked by hand, because the median and the 99th percentile need the separate samples.
std::string TestSprites() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "render").string();
}

void BM_RenderFrame(benchmark::State& state) {
  // The final 0 keeps a driver already set in the environment; offscreen is only the fallback.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Debug::SetEchoToStderr(false);
  Resources::SetRoot(TestSprites());
  // The benchmark library calls this function several times, so sprites cached by an earlier call
  // are dropped first.
  Sprites::ClearCache();
  Engine engine;
  RenderSettings settings;
  settings.headless = true;
  settings.width = int(state.range(0));
  settings.height = int(state.range(1));
  RenderSystem renderer(engine, settings);
  if (!renderer.ok()) {
    state.SkipWithError(renderer.error().c_str());
    return;
  }
  Scene& scene = engine.activeScene();
  scene.CreateObject("camera")->AddComponent<Camera>();

  const char* paths[] = {"sprites/square_red", "sprites/circle_blue", "sprites/star", "sprites/button"};
  // The fixed seed gives every run and both sizes the same layout.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-2.6f, 2.6f), y(-4.6f, 4.6f), scale(0.3f, 0.7f);
  std::vector<Transform*> turning;
  for (int i = 0; i < 200; ++i) {
    GameObject* go = scene.CreateObject("sprite");
    go->transform().SetPosition({x(rng), y(rng), 0});
    float s = scale(rng);
    go->transform().SetLocalScale({s, s, 1});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprites::Load(paths[i % 4]));
    r->sortingOrder = i % 7;
    // Multiples of 10 leave 0 or 2 modulo 4, so only the square and the star turn.
    if (i % 10 == 0) turning.push_back(&go->transform());
  }
  GameObject* canvas = scene.CreateObject("canvas");
  canvas->AddComponent<Canvas>();
  std::vector<Text*> labels;
  for (int i = 0; i < 20; ++i) {
    GameObject* go = scene.CreateObject("label", &canvas->transform());
    RectTransform::Of(*go).Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40.0f - 90.0f * float(i)}, {900, 80});
    auto* t = go->AddComponent<Text>();
    t->fontSize = 40;
    t->SetText(i % 2 ? "LEVEL <color=#DD1E16>" + std::to_string(i) + "</color>" : "SCORE " + std::to_string(i * 100));
    labels.push_back(t);
  }

  auto frame = [&](int n) {
    for (auto* t : turning) t->SetLocalRotationZ(t->localRotationZ() + 1.5f);
    if (n % 30 == 0) {
      // Division and remainder come before the sum, so the number stays within 10 to 59: n = 90
      // gives 13, and n = 1500 is back at 10.
      labels[0]->SetText("00:" + std::to_string(10 + n / 30 % 50));
      labels[1]->SetText("LEVEL <color=#DD1E16>" + std::to_string(n / 30) + "</color>");
    }
    engine.Frame(1.0 / 60);
  };
  for (int i = 0; i < 10; ++i) frame(i);  // caches warm, sizes settled

  std::vector<double> ms;
  // Carries on from the warm-up frames 0 to 9, so the next label change falls at n = 30.
  int n = 10;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame(n++);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  // With an even count this takes the upper of the two middle samples: index 2 of 4.
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["sprites"] = renderer.stats().sprites;
  Sprites::ClearCache();
}

BENCHMARK(BM_RenderFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
