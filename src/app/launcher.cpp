#include "app/launcher.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/options.h"
#include "app/run_host.h"
#include "app/run_stats.h"
#include "app/user_dirs.h"
#include "app/version.h"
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
#include "platform/storage/atomic_file.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/write_failure.h"
#include "platform/ui/debug_buttons.h"
#include "scenes/scenes.h"
#include "services/remote_config/is_requirement_loaded.h"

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

// Found from the executable's own place, so that the game runs wherever it lies: installed
// (PREFIX/bin beside PREFIX/share/pizzasling, wherever PREFIX is), or in a build tree (its
// "resources" link, or the source tree's folder above it).
std::string DefaultResources(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  const fs::path installed = exe.parent_path().parent_path() / "share" / "pizzasling";
  if (fs::is_directory(installed / "LevelPacks", ec)) return installed.string();
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    if (fs::is_directory(dir / "resources", ec)) return (dir / "resources").string();
  return installed.string();  // missing: the log names it, and each resource that cannot be had
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// A message as one line of stderr.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// The run's lines on stderr: once the log file is open, the log goes there alone, and
// stderr carries only what the player must see, each kind once.
class Notices {
 public:
  explicit Notices(std::string logFile) : logFile_(std::move(logFile)) {}

  void Fatal(const std::string& what) {
    Debug::LogError("Launcher :: fatal error :: " + what);
    if (fatal_.exchange(true)) return;
    if (logFile_.empty()) std::fprintf(stderr, "pizzasling: fatal error: %s\n", OneLine(what).c_str());
    else std::fprintf(stderr, "pizzasling: fatal error: %s (details in %s)\n", OneLine(what).c_str(), logFile_.c_str());
  }
  void CannotSave(const std::string& file, const std::string& why) {
    if (cannotSave_.exchange(true)) return;
    std::fprintf(stderr, "pizzasling: warning: progress cannot be saved (%s: %s); the game goes on\n", file.c_str(),
                 OneLine(why).c_str());
  }
  bool fatal() const { return fatal_; }

 private:
  std::string logFile_;  // empty: no log file
  std::atomic<bool> fatal_{false}, cannotSave_{false};
};

void Describe(Notices& notices, std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const InjectionError& err) {
    notices.Fatal(err.what());
  } catch (const std::exception& err) {
    notices.Fatal(std::string("uncaught exception: ") + err.what());
  } catch (...) {
    notices.Fatal("uncaught exception of an unknown type");
  }
}

// Whether the app-wide requirement check passes; true when none is bound.
bool RequirementsReady() {
  ProjectContext* app = ProjectContext::Instance();
  if (!app || !app->hasRun()) return false;
  IsRequirementLoaded check = app->container().Get<IsRequirementLoaded>(Injection::Optional{});
  return !check || check();
}

// The whole run: systems up, frames, teardown. Returns the exit status.
int Play(const Options& opt, const GameSetup& setup, RunStats& stats, Notices& notices,
         std::optional<InputScript>& script, const std::string& cacheDir) {
  // Opened once the video and the debug buttons are up (below): their start-up adds to
  // SDL's hint list, which the audio device's thread reads as it starts. Outlives the engine.
  std::optional<AudioSystem> audio;
  Engine engine;
  // Each frame ends with the store's commit of what the frame changed.
  engine.SetStage(FrameStage::Store, [](double) { PlayerPrefs::EndFrame(); });
  PhysicsWorld physics(engine);
  AddRunHost(engine, opt, stats);

  // The host: a window, or the same renderer on the offscreen video driver. Headless
  // runs draw only the frames they photograph; a development build draws every frame,
  // so that scripted presses can reach the debug buttons.
  RenderSettings renderSettings;
  renderSettings.headless = opt.headless;
  renderSettings.raster = opt.renderer == "gl"    ? RenderSettings::Raster::Gpu
                          : opt.renderer == "cpu" ? RenderSettings::Raster::Cpu
                                                  : RenderSettings::Raster::Auto;
  renderSettings.drawEveryFrame = !opt.headless || opt.devBuild;
  renderSettings.lateSprites = !opt.headless;
  renderSettings.prepareOnSceneLoad = opt.headless && !opt.screenshots.empty();
  renderSettings.spriteCacheDir = (fs::path(cacheDir) / "sprite_cache").string();
  RenderSystem render(engine, renderSettings);
  if (!render.ok()) {
    std::fprintf(stderr, "pizzasling: %s\n", render.error().c_str());
    return 3;
  }
  // Window events (quit, focus as pause and resume), mouse, touch and the input script.
  InputSystem input(engine, &render);
  if (script) input.SetScript(std::move(*script));
  if (opt.devBuild) DebugButtons::Install(render);
  // Every clip of the game is mono: a mono device plays them without a stereo copy of each.
  audio.emplace(AudioSystem::Options{.outputChannels = 1, .dummyDriver = opt.headless});

  try {
    // The game's scenes come last: they set up the systems above to their needs.
    if (setup.registerScenes) setup.registerScenes(engine);
    else Scenes::RegisterAll(engine);
    if (opt.level > 0) Scenes::SetStartLevel(opt.level);
    // The bot opens the daily entry from the menu by itself, as a player would.
    if (opt.daily && !opt.autoplay) Scenes::SetOpenDailyEntry(true);
    engine.LoadScene(setup.firstScene >= 0 ? setup.firstScene : Scenes::FirstScene());

    using Clock = std::chrono::steady_clock;
    // The game changes its target frame rate between scenes: each frame takes the one in force.
    auto frameSeconds = [] { return 1.0 / std::max(1, Application::targetFrameRate()); };
    auto last = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds()));
    bool requirementsReady = false;
    while (!Application::quitRequested() && (opt.frames < 0 || stats.frames < opt.frames)) {
      for (const auto& shot : opt.screenshots)
        if (shot.frame == engine.frameCount() + 1) render.RequestScreenshot(shot.file);
      // Taken before the frame: a worker that ends during it cuts the wait below short.
      const std::uint64_t workMark = requirementsReady ? 0 : Sdk::WorkDoneMark();
      auto t0 = Clock::now();
      const double fixedDt = frameSeconds();
      double dt = fixedDt;
      if (!opt.headless) {
        dt = std::min(std::chrono::duration<double>(t0 - last).count(), 1.0 / 3.0);
        last = t0;
      }
      engine.Frame(dt);
      auto spent = Clock::now() - t0;
      stats.frameMs.Add(std::chrono::duration<double, std::milli>(spent).count());
      // A mark to compare the end of a long run with.
      if (++stats.frames == 100000) Debug::Log(Format("Launcher :: frame 100000 :: rss_mb {0}", ResidentMb()));
      // Without vertical sync the window would spin: hold the frame rate.
      double left = fixedDt - std::chrono::duration<double>(spent).count();
      if (!opt.headless && left > 0.002) SDL_Delay(Uint32(left * 1000) - 1);
      // Headless frames outrun the app platform's worker threads, which take real time:
      // while the requirements are not in place each frame waits up to a millisecond, so a
      // run's frames are not all spent in the loading scene; it ends as soon as one of the
      // platform's workers is done (the app handle, the fetch), so the next frame sees it.
      if (opt.headless && !requirementsReady && !(requirementsReady = RequirementsReady()))
        Sdk::WaitForWorkDone(workMark, std::chrono::milliseconds(1));
      // Likewise the ad networks' loads, so that a headless run is offered rewarded videos;
      // none is offered in the loading scene, whose last frames go on to the menu unslowed.
      else if (opt.headless && Sdk::AdWorkPending() && engine.activeScene().buildIndex() != Scenes::FirstScene())
        SDL_Delay(1);
    }
  } catch (...) {
    Describe(notices, std::current_exception());
  }
  // A screenshot asked for and not written is the run's failure: the player is told.
  render.WaitForScreenshots();
  for (const auto& [file, why] : render.failedScreenshots())
    std::fprintf(stderr, "pizzasling: cannot write screenshot %s: %s\n", file.c_str(), why.c_str());
  Debug::Log(Format("Launcher :: teardown :: after {0} frames :: rss_mb {1}", stats.frames, ResidentMb()));
  // The SDKs' threads start ending now, side by side, while the scenes go.
  Sdk::SignalShutdown();

  // The app-wide end, after a fatal error too: scenes go while the systems they use are
  // still up, the persistent one last, so that what the game saves at the end is saved.
  try {
    Application::OnQuit().Raise();
    DebugButtons::Uninstall();
    engine.activeScene().DestroyAllImmediate();
    engine.persistentScene().DestroyAllImmediate();
  } catch (...) {
    // The scenes are half gone and their destructors would meet the same fault: keep what
    // is saved, then end here.
    Describe(notices, std::current_exception());
    PlayerPrefs::Close();
    Debug::OpenLogFile("");
    std::fflush(nullptr);
    std::_Exit(kExitFatal);
  }
  if (setup.leaveAudioToExit) audio->LeaveDeviceToExit();
  if (!notices.fatal() && !Application::exitMessage().empty()) std::fprintf(stderr, "pizzasling: %s\n", Application::exitMessage().c_str());
  if (notices.fatal()) return kExitFatal;
  // As for a screenshot into a folder that does not exist.
  if (Application::exitStatus() == 0 && !render.failedScreenshots().empty()) return kExitBadOption;
  return Application::exitStatus();
}

}  // namespace

int RunGame(const Options& opt, const char* argv0, const GameSetup& setup) {
  Application::ResetQuit();
  if (!opt.headless && !HasDisplay()) {
    std::fprintf(stderr, "pizzasling: no display found; set DISPLAY or run with --headless\n");
    return 3;
  }
  std::string error;
  if (!CheckPaths(opt, error)) {
    std::fprintf(stderr, "pizzasling: %s (see --help)\n", error.c_str());
    return 2;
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
  const bool logOpen = Debug::OpenLogFile(logFile);
  Notices notices(logOpen ? logFile : "");
  // The log goes to its file alone; stderr keeps to the lines of Notices.
  Debug::SetEchoToStderr(false);
  // Each run's lines begin with the build that wrote them (the log is appended to).
  Debug::Log(Format("Launcher :: pizzasling {0}", VersionText()));
  if (!logOpen && opt.logFile.empty())  // the data directory takes no files: saving fails too
    notices.CannotSave(dataDir, "no file can be made there, the log neither");
  else if (!logOpen)
    std::fprintf(stderr, "pizzasling: cannot open log file %s; the run goes on without a log\n", logFile.c_str());
  Storage::SetWriteFailureHandler([&notices](const std::string& file, const std::string& why) { notices.CannotSave(file, why); });

  // The caches apart from the stored data, unless the run was given a data directory of its own:
  // then that one folder holds all the run makes.
  std::string cacheDir = !opt.cacheDir.empty() ? opt.cacheDir : opt.dataDir.empty() ? DefaultCacheDir() : dataDir;
  fs::create_directories(cacheDir, ec);
  if (!fs::is_directory(cacheDir, ec)) {
    Debug::LogWarning(Format("Launcher :: cache :: cannot use {0}; the caches stay in the data directory", cacheDir));
    cacheDir = dataDir;
  }
  for (const std::string& line : MoveCaches(dataDir, cacheDir)) Debug::Log(line);

  Application::SetPersistentDataPath(dataDir);
  Application::SetDebugBuild(opt.devBuild);
  Application::SetTargetFrameRate(60);
  Resources::SetRoot(opt.resources.empty() ? DefaultResources(argv0) : opt.resources);
  Debug::Log(Format("Launcher :: data {0} :: cache {1} :: resources {2}", dataDir, cacheDir, Resources::root()));
  // Before anything of this run writes: what a killed run left half-written goes.
  RemoveStaleTemporaries(dataDir);
  if (cacheDir != dataDir) RemoveStaleTemporaries(cacheDir);
  // The app platform: its remote values and their cache; the HTTP client before any thread.
  Sdk::Settings().remoteConfigSource = opt.remoteConfig;
  Sdk::Settings().cacheDir = cacheDir;
  Sdk::InitNetwork();
  if (!opt.remoteConfig.empty()) Debug::Log(Format("Launcher :: remote config :: {0}", opt.remoteConfig));

  int status = 0;
  std::optional<InputScript> script;
  if (!opt.inputScript.empty() && !(script = InputScript::Load(opt.inputScript))) {
    const char* why = fs::is_directory(opt.inputScript, ec) ? "a folder" : fs::exists(opt.inputScript, ec) ? "unreadable" : "no such file";
    std::fprintf(stderr, "pizzasling: cannot read input script %s: %s\n", opt.inputScript.c_str(), why);
    status = 2;
  }
  RunStats stats;
  if (status == 0) {
    PlayerPrefs::Open(dataDir);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    status = Play(opt, setup, stats, notices, script, cacheDir);
    PlayerPrefs::Close();
  }
  Storage::SetWriteFailureHandler(nullptr);
  // With the audio device left open, closing SDL would wait for its drain after all.
  if (setup.leaveAudioToExit) SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~Uint32(SDL_INIT_AUDIO));
  else SDL_Quit();
  Debug::Log(Format("Launcher :: end :: {0} frames :: status {1}", stats.frames, status));
  Debug::OpenLogFile("");
  Debug::SetEchoToStderr(true);
  if (opt.summary && (status == 0 || status == kExitFatal)) std::printf("%s\n", stats.SummaryJson().c_str());
  std::fflush(stdout);
  return status;
}

int RunLauncher(int argc, char** argv) {
  // The platform's dependency check runs from the app's launch, beside the start-up.
  Sdk::MarkAppLaunch();
  std::string error;
  auto parsed = ParseOptions(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "pizzasling: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (parsed->help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (parsed->version) {
    std::printf("pizzasling %s\n", VersionText());
    return 0;
  }
  // An exception that meets a noexcept frame ends here rather than in an abort.
  std::set_terminate([] {
    std::string what = "terminated";
    if (auto e = std::current_exception()) try {
        std::rethrow_exception(e);
      } catch (const std::exception& err) {
        what = err.what();
      } catch (...) {
      }
    Debug::LogError("Launcher :: fatal error :: " + what);
    std::fprintf(stderr, "pizzasling: fatal error: %s\n", OneLine(what).c_str());
    Debug::OpenLogFile("");
    std::fflush(nullptr);
    std::_Exit(kExitFatal);
  });
  GameSetup setup;
  setup.leaveAudioToExit = true;  // the process ends right after
  const int status = RunGame(*parsed, argv[0], setup);
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return status;  // the sanitizers' leak and race checks run at exit
#else
  // All is saved, written and closed: the static objects' destructors would only free
  // memory the kernel takes back anyway, and cost the exit more than a millisecond.
  std::_Exit(status);
#endif
}

}  // namespace QV::App
