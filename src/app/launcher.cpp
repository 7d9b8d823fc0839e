#include "app/launcher.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/autoplay_bot.h"
#include "app/options.h"
#include "app/run_observer.h"
#include "app/run_stats.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/debug_buttons.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "scenes/scenes.h"

namespace fs = std::filesystem;

namespace QV::App {

namespace {

void OnSignal(int) { Application::Quit(); }

std::string DefaultDataDir() {
  char* p = SDL_GetPrefPath("", "pizzasling");
  std::string dir = p ? p : "";
  SDL_free(p);
  if (dir.empty()) dir = (fs::temp_directory_path() / "pizzasling").string();
  return dir;
}

std::string DefaultResources(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    if (fs::is_directory(dir / "resources", ec)) return (dir / "resources").string();
  return PZ_SOURCE_RESOURCES;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int RunLauncher(int argc, char** argv) {
  std::string error;
  auto parsed = ParseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "pizzasling: %s (see --help)\n", error.c_str());
    return 2;
  }
  Options opt = *parsed;
  if (opt.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (!opt.headless && !HasDisplay()) {
    std::fprintf(stderr, "pizzasling: no display found; set DISPLAY or run with --headless\n");
    return 3;
  }
  if (opt.headless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  std::string dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (!fs::is_directory(dataDir, ec)) {
    std::fprintf(stderr, "pizzasling: cannot use data directory %s\n", dataDir.c_str());
    return 4;
  }
  std::string logFile = opt.logFile.empty() ? (fs::path(dataDir) / "pizzasling.log").string() : opt.logFile;
  if (!Debug::OpenLogFile(logFile)) std::fprintf(stderr, "pizzasling: cannot open log file %s\n", logFile.c_str());

  Application::SetPersistentDataPath(dataDir);
  Application::SetDebugBuild(opt.devBuild);
  Application::SetTargetFrameRate(60);
  Resources::SetRoot(opt.resources.empty() ? DefaultResources(argv[0]) : opt.resources);
  Debug::Log(Format("Launcher :: data {0} :: resources {1}", dataDir, Resources::root()));
  PlayerPrefs::Open(dataDir);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  RunStats stats;
  {
    AudioSystem audio(AudioSystem::Options{.dummyDriver = opt.headless});
    Engine engine;
    PhysicsWorld physics(engine);
    GameObject* host = engine.persistentScene().CreateObject("[Run]");
    host->AddComponent<RunObserver>(stats);
    if (opt.autoplay)
      host->AddComponent<AutoplayBot>(opt.botMissRate, opt.seed, [](Vector2 world) {
        if (InputSystem* input = InputSystem::Current()) input->Tap(world);
      });

    // The host: a window, or the same renderer on the offscreen video driver. Headless
    // runs draw only the frames they photograph; a development build draws every frame,
    // so that scripted presses can reach the debug buttons.
    RenderSettings renderSettings;
    renderSettings.headless = opt.headless;
    renderSettings.drawEveryFrame = !opt.headless || opt.devBuild;
    RenderSystem render(engine, renderSettings);
    if (!render.ok()) {
      std::fprintf(stderr, "pizzasling: %s\n", render.error().c_str());
      return 3;
    }
    // Window events (quit, focus as pause and resume), mouse, touch and the input script.
    InputSystem input(engine, &render);
    if (!opt.inputScript.empty() && !input.LoadScript(opt.inputScript)) {
      std::fprintf(stderr, "pizzasling: cannot read input script %s\n", opt.inputScript.c_str());
      return 2;
    }
    if (opt.devBuild) DebugButtons::Install(render);
    // The game's scenes come last: they set up the systems above to their needs.
    Scenes::RegisterAll(engine);
    engine.LoadScene(Scenes::FirstScene());

    using Clock = std::chrono::steady_clock;
    const double fixedDt = 1.0 / Application::targetFrameRate();
    auto last = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(fixedDt));
    while (!Application::quitRequested() && (opt.frames < 0 || stats.frames < opt.frames)) {
      for (const auto& shot : opt.screenshots)
        if (shot.frame == engine.frameCount() + 1) render.RequestScreenshot(shot.file);
      auto t0 = Clock::now();
      double dt = fixedDt;
      if (!opt.headless) {
        dt = std::min(std::chrono::duration<double>(t0 - last).count(), 1.0 / 3.0);
        last = t0;
      }
      engine.Frame(dt);
      auto spent = Clock::now() - t0;
      stats.frameMs.push_back(std::chrono::duration<double, std::milli>(spent).count());
      ++stats.frames;
      // Without vertical sync the window would spin: hold the frame rate.
      double left = fixedDt - std::chrono::duration<double>(spent).count();
      if (!opt.headless && left > 0.002) SDL_Delay(Uint32(left * 1000) - 1);
    }
    Application::OnQuit().Raise();
    DebugButtons::Uninstall();
  }
  PlayerPrefs::Close();
  SDL_Quit();
  Debug::Log(Format("Launcher :: end :: {0} frames", stats.frames));
  Debug::OpenLogFile("");
  if (opt.summary) std::printf("%s\n", stats.SummaryJson().c_str());
  return Application::exitStatus();
}

}  // namespace QV::App
