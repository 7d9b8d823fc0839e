// The game in a browser page: the launcher's run with the page as its host. The frame
// loop is the page's animation-frame callback; the options come from the page's query
// string (the page turns them into the launcher's arguments); the data directory is a
// folder the page keeps in the browser's storage, copied out after every durable write.
//
// The run is the desktop window's, with three differences the page needs: it cannot
// block (the page's thread must return to the browser between frames), so the systems
// live on the heap between callbacks; a hidden page pauses the game at once, since the
// browser sends no more frames to it; and "--fixed-clock" (the page's "fixed=1") gives every frame 1 / the target frame rate and runs the loading scene's
// frames at the desktop's headless pace, so that a run matches a headless desktop run
// frame for frame (autoplay and the browser tests).
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/launcher.h"
#include "app/options.h"
#include "app/run_host.h"
#include "app/run_stats.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/di/injection_error.h"
#include "platform/di/project_context.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/sdk/ads_work.h"
#include "platform/sdk/app_platform.h"
#include "platform/sdk/shutdown.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage_committed.h"
#include "platform/storage/write_failure.h"
#include "platform/ui/debug_buttons.h"
#include "scenes/scenes.h"
#include "services/remote_config/is_requirement_loaded.h"

namespace QV::App {
namespace {

using Clock = std::chrono::steady_clock;

// Where the page puts things: the data folder it mounts over the browser's storage, the
// designer data and the fonts it packs with the module.
constexpr const char* kDataDir = "/data";
constexpr const char* kResources = "/resources";
constexpr const char* kFonts = "/fonts";

struct WebRun {
  Options opt;
  bool fixedClock = false;
  RunStats stats;
  std::optional<InputScript> script;
  std::unique_ptr<AudioSystem> audio;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<RenderSystem> render;
  std::unique_ptr<InputSystem> input;
  Clock::time_point last;
  bool requirementsReady = false;
  bool paced = false;  // frames as fast as the page allows, not per animation frame
  bool menuNoted = false;
  bool fatal = false;
  bool ended = false;
};

WebRun* g_run = nullptr;

// The store wrote something durable: the page copies the data folder out to the
// browser's storage (on its own thread, coalescing writes that come while one copy runs).
void StorageCommitted() {
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module.pzSyncStorage) Module.pzSyncStorage();
  });
}

void Fatal(WebRun& r, const std::string& what) {
  Debug::LogError("Launcher :: fatal error :: " + what);
  if (!r.fatal) std::fprintf(stderr, "pizzasling: fatal error: %s\n", what.c_str());
  r.fatal = true;
}

void Describe(WebRun& r, std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const InjectionError& err) {
    Fatal(r, err.what());
  } catch (const std::exception& err) {
    Fatal(r, std::string("uncaught exception: ") + err.what());
  } catch (...) {
    Fatal(r, "uncaught exception of an unknown type");
  }
}

bool RequirementsReady() {
  ProjectContext* app = ProjectContext::Instance();
  if (!app || !app->hasRun()) return false;
  IsRequirementLoaded check = app->container().Get<IsRequirementLoaded>(Injection::Optional{});
  return !check || check();
}

// The app-wide end, as the desktop launcher's: scenes go while the systems they use are
// still up, so that what the game saves at the end is saved; then the summary line.
void End(WebRun& r) {
  if (r.ended) return;
  r.ended = true;
  emscripten_cancel_main_loop();
  Debug::Log(Format("Launcher :: teardown :: after {0} frames :: rss_mb {1}", r.stats.frames, ResidentMb()));
  Sdk::SignalShutdown();
  try {
    Application::OnQuit().Raise();
    DebugButtons::Uninstall();
    if (r.engine) {
      r.engine->activeScene().DestroyAllImmediate();
      r.engine->persistentScene().DestroyAllImmediate();
    }
  } catch (...) {
    Describe(r, std::current_exception());
  }
  r.input.reset();
  r.render.reset();
  r.physics.reset();
  r.engine.reset();
  r.audio.reset();
  PlayerPrefs::Close();
  const int status = r.fatal ? kExitFatal : Application::exitStatus();
  Debug::Log(Format("Launcher :: end :: {0} frames :: status {1}", r.stats.frames, status));
  Debug::OpenLogFile("");
  if (r.opt.summary) {
    std::string line = r.stats.SummaryJson();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    MAIN_THREAD_EM_ASM({ Module.pzSummary = UTF8ToString($0); }, line.c_str());
  }
  MAIN_THREAD_EM_ASM({
    Module.pzEnded = $0;
    if (Module.pzSyncStorage) Module.pzSyncStorage();
  }, status);
}

// One engine frame; false when the run is over.
bool RunFrame(WebRun& r, double dt) {
  if (Application::quitRequested() || (r.opt.frames >= 0 && r.stats.frames >= r.opt.frames)) return false;
  for (const auto& shot : r.opt.screenshots)
    if (shot.frame == r.engine->frameCount() + 1) r.render->RequestScreenshot(shot.file);
  auto t0 = Clock::now();
  r.engine->Frame(dt);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  r.stats.frameMs.Add(ms);
  ++r.stats.frames;
  // The page's test and its measures read these: the frame, its time (kept while the test
// asks, in Module.pzFrameTimes), the menu's arrival.
  const bool menu = !r.menuNoted && r.stats.menuMs >= 0;
  r.menuNoted = r.menuNoted || menu;
  MAIN_THREAD_EM_ASM(
      {
        Module.pzFrame = $0;
        if (Module.pzFrameTimes) Module.pzFrameTimes.push($1);
        if ($2) Module.pzMenuAt = performance.now();
      },
      int(r.stats.frames), ms, menu ? 1 : 0);
  return true;
}

void Frame(void* arg) {
  WebRun& r = *static_cast<WebRun*>(arg);
  if (r.ended) return;
  // A test may hold the run at a frame (to photograph it) and let it go on later.
  const int holdAt = MAIN_THREAD_EM_ASM_INT({ return Module.pzHoldAt | 0; });
  if (holdAt > 0 && r.stats.frames >= holdAt) return;
  try {
    auto now = Clock::now();
    const double fixedDt = 1.0 / std::max(1, Application::targetFrameRate());
    const double dt = r.fixedClock ? fixedDt : std::min(std::chrono::duration<double>(now - r.last).count(), 1.0 / 3.0);
    r.last = now;
    const std::uint64_t workMark = r.requirementsReady ? 0 : Sdk::WorkDoneMark();
    const bool going = RunFrame(r, dt);
    // With the fixed clock, frames go at the desktop's headless pace in the loading scene
    // and while the ad networks' workers are busy: the next frame comes as soon as the
    // page has had its turn (the browser's fetch answers then), each waiting up to a
    // millisecond for the workers, so that their answers arrive at the frames they arrive
    // at there. Otherwise, and in play, one frame per animation frame.
    if (going && r.fixedClock) {
      const bool loading = r.engine->activeScene().buildIndex() == Scenes::FirstScene();
      bool paced = true;
      if (!r.requirementsReady && !(r.requirementsReady = RequirementsReady()))
        Sdk::WaitForWorkDone(workMark, std::chrono::milliseconds(1));
      else if (!loading && Sdk::AdWorkPending())
        SDL_Delay(1);
      else
        paced = loading;
      if (paced != r.paced) {
        r.paced = paced;
        emscripten_set_main_loop_timing(paced ? EM_TIMING_SETIMMEDIATE : EM_TIMING_RAF, paced ? 0 : 1);
      }
    }
    if (!going) End(r);
  } catch (...) {
    Describe(r, std::current_exception());
    End(r);
  }
}

// A hidden page gets no frames: the game's own pause runs at once, in a frame of its own,
// so that what it saves on pausing is saved before the browser may drop the page.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (!g_run || g_run->ended || !g_run->input) return EM_FALSE;
  if (e->hidden) {
    g_run->input->Queue({InputAction::Kind::Pause, InputAction::Target::Pointer, {}, {}});
    try {
      RunFrame(*g_run, 0);
    } catch (...) {
      Describe(*g_run, std::current_exception());
      End(*g_run);
    }
  } else {
    g_run->input->Queue({InputAction::Kind::Resume, InputAction::Target::Pointer, {}, {}});
    g_run->last = Clock::now();
  }
  return EM_FALSE;
}

int Start(WebRun& r) {
  const Options& opt = r.opt;
  Application::ResetQuit();
  std::string dataDir = opt.dataDir.empty() ? kDataDir : opt.dataDir;
  std::string logFile = opt.logFile.empty() ? dataDir + "/pizzasling.log" : opt.logFile;
  if (!Debug::OpenLogFile(logFile)) std::fprintf(stderr, "pizzasling: cannot open log file %s\n", logFile.c_str());
  Debug::SetEchoToStderr(false);
  Storage::SetWriteFailureHandler([](const std::string& file, const std::string& why) {
    static bool told = false;
    if (std::exchange(told, true)) return;
    std::fprintf(stderr, "pizzasling: warning: progress cannot be saved (%s: %s); the game goes on\n", file.c_str(),
                 why.c_str());
  });
  Storage::SetCommittedHook(&StorageCommitted);

  Application::SetPersistentDataPath(dataDir);
  Application::SetDebugBuild(opt.devBuild);
  Application::SetTargetFrameRate(60);
  Resources::SetRoot(opt.resources.empty() ? kResources : opt.resources);
  Debug::Log(Format("Launcher :: data {0} :: resources {1}", dataDir, Resources::root()));
  Sdk::Settings().remoteConfigSource = opt.remoteConfig;
  Sdk::Settings().cacheDir = dataDir;
  Sdk::InitNetwork();
  if (!opt.remoteConfig.empty()) Debug::Log(Format("Launcher :: remote config :: {0}", opt.remoteConfig));
  if (!opt.inputScript.empty() && !(r.script = InputScript::Load(opt.inputScript))) {
    std::fprintf(stderr, "pizzasling: cannot read input script %s\n", opt.inputScript.c_str());
    return 2;
  }
  PlayerPrefs::Open(dataDir);

  r.audio = std::make_unique<AudioSystem>(AudioSystem::Options{.outputChannels = 1, .dummyDriver = false});
  r.engine = std::make_unique<Engine>();
  r.physics = std::make_unique<PhysicsWorld>(*r.engine);
  AddRunHost(*r.engine, opt, r.stats);

  // The page sizes the canvas (a 9:16 box at the device's pixel ratio, the bars around
  // it in the page's own colour); the window follows it.
  RenderSettings settings;
  settings.raster = opt.renderer == "cpu" ? RenderSettings::Raster::Cpu : RenderSettings::Raster::Gpu;
  settings.vsync = false;  // the animation frame paces the loop
  settings.drawEveryFrame = true;
  settings.lateSprites = true;
  settings.fontDir = kFonts;
  settings.highDpi = true;
  // The browser's storage is copied out whole at each save: the pictures stay in memory.
  settings.spriteCacheDir.clear();
  r.render = std::make_unique<RenderSystem>(*r.engine, settings);
  if (!r.render->ok()) {
    std::fprintf(stderr, "pizzasling: %s\n", r.render->error().c_str());
    return 3;
  }
  // The store's stage, as the desktop launcher's: each frame's changes go to the store's
  // writer (and each commit on to the browser's storage), since the browser may drop the
  // page at any moment without an end.
  r.engine->SetStage(FrameStage::Store, [](double) { PlayerPrefs::EndFrame(); });
  r.input = std::make_unique<InputSystem>(*r.engine, r.render.get());
  if (r.script) r.input->SetScript(std::move(*r.script));
  if (opt.devBuild) DebugButtons::Install(*r.render);

  Scenes::RegisterAll(*r.engine);
  if (opt.level > 0) Scenes::SetStartLevel(opt.level);
  if (opt.daily && !opt.autoplay) Scenes::SetOpenDailyEntry(true);
  r.engine->LoadScene(Scenes::FirstScene());
  r.last = Clock::now();
  return 0;
}

}  // namespace
}  // namespace QV::App

int main(int argc, char** argv) {
  using namespace QV::App;
  QV::Sdk::MarkAppLaunch();
  // The page's own arguments, taken out before the launcher's are read.
  bool fixedClock = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fixed-clock") == 0) fixedClock = true;
    else args.push_back(argv[i]);
  }
  std::string error;
  auto parsed = ParseOptions(int(args.size()), args.data(), error);
  if (!parsed) {
    std::fprintf(stderr, "pizzasling: %s\n", error.c_str());
    return 2;
  }
  if (parsed->help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  auto* run = new WebRun;  // lives as long as the page
  run->opt = *parsed;
  run->opt.headless = false;
  run->fixedClock = fixedClock || parsed->autoplay;
  g_run = run;
  int status = 0;
  try {
    status = Start(*run);
  } catch (...) {
    Describe(*run, std::current_exception());
    status = kExitFatal;
  }
  if (status != 0) {
    End(*run);
    return status;
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
  emscripten_set_main_loop_arg(&Frame, run, 0, 0);
  return 0;
}
