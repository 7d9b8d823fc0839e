// A picture of a table in play, drawn the same way on every run: the pack scene at a
// given level, the autoplay bot, fixed 1/60 s frames. For comparing the window's
// picture across renderer changes and with the still backdrop off.
//
//   table_shot OUT.png [--level 13] [--frame 240] [--headless] [--direct] [--renderer auto|gl|cpu]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/autoplay_bot.h"
#include "navigation/scene_type.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "scenes/scenes.h"

// Plays a level with the bot for a fixed number of frames and saves the last one as a picture.
// Each frame advances the game by exactly 1/60 s, whatever the real time taken, so the frame
// number fixes the moment shown. The exit code is 2 for bad arguments and 3 when the renderer
// cannot start.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: table_shot OUT.png [--level N] [--frame N] [--headless] [--direct] [--renderer R]\n");
    return 2;
  }
  std::string out = argv[1];
  int level = 13;  // four pizzas
  long frame = 240;
  bool headless = false, direct = false;
  auto raster = QV::RenderSettings::Raster::Auto;
  for (int i = 2; i < argc; ++i) {
    // An option that lacks its value fails this test and ends up in the unknown option branch.
    if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--frame") && i + 1 < argc) frame = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--headless")) headless = true;
    else if (!std::strcmp(argv[i], "--direct")) direct = true;
    else if (!std::strcmp(argv[i], "--renderer") && i + 1 < argc) {
      std::string r = argv[++i];
      // Any other name, auto included, leaves the choice as it was.
      raster = r == "gl" ? QV::RenderSettings::Raster::Gpu : r == "cpu" ? QV::RenderSettings::Raster::Cpu : raster;
    }
    else {
      std::fprintf(stderr, "table_shot: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  // Here the final 1 overrides the environment, and it must happen before the renderer starts SDL
  // video.
  if (headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  QV::Debug::SetEchoToStderr(false);
  QV::Resources::SetRoot(PZ_SOURCE_RESOURCES);
  QV::Application::SetPersistentDataPath("/tmp");
  QV::Application::SetTargetFrameRate(60);
  QV::Engine engine;
  QV::PhysicsWorld physics(engine);
  QV::RenderSettings settings;
  settings.headless = headless;
  settings.resizable = false;
  settings.composeStill = !direct;
  settings.raster = raster;
  QV::RenderSystem render(engine, settings);
  if (!render.ok()) {
    std::fprintf(stderr, "table_shot: %s\n", render.error().c_str());
    return 3;
  }
  QV::InputSystem input(engine, &render);
  QV::GameObject* bot = engine.persistentScene().CreateObject("bot");
  // The callback holds input by reference, so input has to outlive every frame the bot runs in.
  bot->AddComponent<QV::App::AutoplayBot>(0.0, 1u, [&](QV::Vector2 w) { input.Tap(w); });
  // LoadScene receives only a number, so the scenes are registered and the level chosen
  // beforehand.
  QV::Scenes::RegisterAll(engine);
  QV::Scenes::SetStartLevel(level);
  engine.LoadScene(int(QV::SCENE_TYPE::GAME_SCENE));
  for (long f = 1; f <= frame; ++f) {
    // The request must precede the last Frame call, as no later frame could serve it. Frame 240 is
    // 4 s into play; with 0 the loop never runs and no picture is requested.
    if (f == frame) render.RequestScreenshot(out);
    engine.Frame(1.0 / 60);
  }
  // Returning destroys the renderer, so pending pictures are waited for first.
  render.WaitForScreenshots();
  return 0;
}
