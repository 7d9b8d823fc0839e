/*
 * Each test runs the whole launcher through RunWith, which builds a scene from a lambda, captures
 * stderr around RunGame and then reads the log file. The tests compare the exit status, the stderr
 * text, the log and the player data left on disk, read back by Stored after the run has ended.
 * RunWith also puts a saving component in the persistent scene, so a stored "saved_at_end" of 1
 * shows that the app-wide end was reached. Probe components act or measure at chosen frames from
 * inside the run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/launcher.h"
#include "app/options.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/di/injectable.h"
#include "platform/di/injection_error.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/store_on_disk.h"
#include "support/fixture.h"

// Whole runs of the launcher in this process, on scenes of the test's own.
namespace QV::App {
namespace LauncherTest {
struct IMissing {
  virtual ~IMissing() = default;
};
// Resolving it fails because its one injected field asks for IMissing, which no test binds. It
// sits in a named namespace since the expected error text contains its full name,
// QV::App::LauncherTest::Needy.
class Needy {
  PZ_INJECTABLE(Needy, Field(&Needy::missing))

 public:
  IMissing* missing = nullptr;
};
}  // namespace LauncherTest

namespace {
using LauncherTest::Needy;

// What the app-wide end saves: the persistent scene's objects save in OnDestroy.
class SavesAtTheEnd : public Component {
 public:
  // No Save follows the SetInt, so finding 1 in the file also shows that the end of the run wrote
  // the store out.
  void OnDestroy() override { PlayerPrefs::SetInt("saved_at_end", 1); }
};

// Does `fault` in the scene's build, an update or a routine, at the frame given.
class Faulty : public Component {
 public:
  std::function<void()> fault;
  int64_t frame = 1;
  bool inRoutine = false;
  void Update() override {
    // Testing for equality makes the fault run in one frame only; the count is 1 in the first
    // update.
    if (Engine::Current()->frameCount() != frame) return;
    if (!inRoutine) return fault();
    // The component is passed as a parameter, not captured: a coroutine copies its parameters into
    // its own frame, while captures would die with the temporary lambda at the end of this
    // statement.
    StartRoutine([](Faulty* self) -> Routine {
      // The wait moves the fault out of this Update call, so it is raised when the engine resumes
      // the routine.
      co_await NextFrame{};
      self->fault();
    }(this));
  }
};

struct RunResult {
  int status = -1;
  std::string err;  // what went to stderr
  std::string log;  // the log file
};

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed
// search.
std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1.
int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// A headless run of `frames` frames over a scene that `build` fills.
RunResult RunWith(const std::string& dataDir, std::function<void(Scene&)> build, long frames = 10,
                  std::function<void(Options&)> adjust = nullptr) {
  Options opt;
  opt.headless = true;
  opt.frames = frames;
  opt.dataDir = dataDir;
  opt.resources = Testing::ResourcesDir();
  // Runs after the defaults are set, so a test can override any of them.
  if (adjust) adjust(opt);
  GameSetup setup;
  setup.registerScenes = [build](Engine& engine) {
    engine.persistentScene().CreateObject("keeper")->AddComponent<SavesAtTheEnd>();
    engine.RegisterScene(7, "test", build);
  };
  // Must match the id registered above.
  setup.firstScene = 7;
  RunResult run;
  testing::internal::CaptureStderr();
  run.status = RunGame(opt, "pizzasling", setup);
  run.err = testing::internal::GetCapturedStderr();
  run.log = Slurp(dataDir + "/pizzasling.log");
  return run;
}

// Gives -1 both when the store does not open and when the key is absent, so tests compare with the
// exact value they expect.
int32_t Stored(const std::string& dataDir, const char* key) {
  KeyValueStore store;
  if (!store.Open(std::filesystem::path(dataDir) / KeyValueStore::kFileName)) return -1;
  return store.GetInt(key, -1);
}

void ResolveNeedy() {
  DiContainer c;
  c.Bind<Needy>().AsSingle();
  c.Resolve<Needy>();
}

TEST(Launcher, AFatalErrorEndsTheRunCleanly) {
  Debug::SetEchoToStderr(false);
  std::string chain;
  try {
    ResolveNeedy();
  } catch (const InjectionError& e) {
    chain = e.what();
  }
  // Stops here if nothing was caught: with an empty chain the prefix checks below would accept any
  // fatal error.
  ASSERT_NE(chain.find("IMissing' while building: QV::App::LauncherTest::Needy"), std::string::npos) << chain;
  struct Case {
    const char* where;
    std::function<void()> fault;
    bool atBuild, inRoutine;
    std::string logged;
  };
  const Case cases[] = {
      {"scene build", ResolveNeedy, true, false, chain},
      {"update", ResolveNeedy, false, false, chain},
      {"routine", ResolveNeedy, false, true, chain},
      {"other exception", [] { throw std::runtime_error("the table is gone"); }, false, false,
       "uncaught exception: the table is gone"},
  };
  for (const Case& c : cases) {
    // A fresh directory per case, so a value saved by an earlier case cannot satisfy this one.
    Testing::TempDir data;
    RunResult run = RunWith(data.path(), [&c](Scene& s) {
      if (c.atBuild) return c.fault();
      auto* f = s.CreateObject("faulty")->AddComponent<Faulty>();
      f->fault = c.fault;
      // Frame 3 of 10 leaves room for the routine case, which raises its fault one step later.
      f->frame = 3;
      f->inRoutine = c.inRoutine;
    });
    EXPECT_EQ(run.status, kExitFatal) << c.where;
    EXPECT_EQ(Lines(run.err), 1) << c.where << ": " << run.err;
    // rfind with position 0 matches only at the start, so this is a prefix test; the log check
    // below ends in a newline and so pins the end of the message too.
    EXPECT_EQ(run.err.rfind("pizzasling: fatal error: " + c.logged, 0), 0u) << c.where << ": " << run.err;
    EXPECT_NE(run.log.find("[error] Launcher :: fatal error :: " + c.logged + "\n"), std::string::npos) << c.where << run.log;
    EXPECT_EQ(Stored(data.path(), "saved_at_end"), 1) << c.where << ": the app-wide end ran and saved";
  }
}

TEST(Launcher, ANormalRunSaysNothingOnStderr) {
  Testing::TempDir data;
  RunResult run = RunWith(data.path(), [](Scene& s) { s.CreateObject("idle"); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.log.find("Launcher :: end :: 10 frames :: status 0"), std::string::npos) << run.log;
  EXPECT_EQ(Stored(data.path(), "saved_at_end"), 1);
}

// Where progress cannot be written, the player is told once and the run goes on.
TEST(Launcher, ProgressThatCannotBeSavedIsOneWarning) {
  // The store's name is taken by a folder: a fault that holds for root too.
  Testing::TempDir data;
  std::filesystem::create_directory(data.File(KeyValueStore::kFileName));
  RunResult run = RunWith(data.path(), [](Scene& s) {
    auto* f = s.CreateObject("saver")->AddComponent<Faulty>();
    // Here the fault throws nothing; it is just a way to call Save in frame 1.
    f->fault = [] {
      PlayerPrefs::SetInt("a", 1);
      PlayerPrefs::Save();
    };
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_EQ(run.err.rfind("pizzasling: warning: progress cannot be saved (" + data.File(KeyValueStore::kFileName), 0), 0u)
      << run.err;
  EXPECT_NE(run.log.find("Launcher :: end :: 10 frames"), std::string::npos) << "the game went on";
  EXPECT_TRUE(std::filesystem::is_directory(data.File(KeyValueStore::kFileName)));
}

// A screenshot asked for and not written fails the run as a missing folder does.
TEST(Launcher, AScreenshotThatCannotBeWrittenIsSaidAndFailsTheRun) {
  Testing::TempDir data, shots;
  // The shot is written beside its name first: a folder in that place stops it, for root too.
  std::filesystem::create_directory(shots.File("b.png.part"));
  RunResult run = RunWith(data.path(), [](Scene& s) { s.CreateObject("idle"); }, 10, [&](Options& o) {
    o.screenshots = {{shots.File("a.png"), 4}, {shots.File("b.png"), 6}};
  });
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(std::filesystem::exists(shots.File("a.png")));
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_EQ(run.err.rfind("pizzasling: cannot write screenshot " + shots.File("b.png") + ": ", 0), 0u) << run.err;
  EXPECT_NE(run.log.find("Screenshot :: " + shots.File("b.png") + " :: cannot write :: "), std::string::npos);
  EXPECT_EQ(Stored(data.path(), "saved_at_end"), 1) << "the run itself ended as ever";
}

// What a run killed mid-write left in the data directory goes at the next start.
TEST(Launcher, TheStartRemovesTemporariesOfWritesThatDied) {
  Testing::TempDir data;
  const pid_t dead = fork();
  // _exit skips the exit handlers and stream buffers the child inherited from the test process.
  if (dead == 0) _exit(0);
  // Reaping the child matters: until then it remains a zombie and its process id still counts as
  // existing.
  waitpid(dead, nullptr, 0);
  // For a child with id 4242 the name is daily.dat.tmp-4242-0.
  const std::string stale = data.File("daily.dat.tmp-" + std::to_string(dead) + "-0");
  std::ofstream(stale) << "half a record";
  RunResult run = RunWith(data.path(), [](Scene& s) { s.CreateObject("idle"); });
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_NE(run.log.find("Storage :: stale temporary removed :: " + stale), std::string::npos);
}

// Sets an entry at frame 2 without a save; at frame 6 looks at the file itself.
class CommitProbe : public Component {
 public:
  std::string file;
  bool* onDisk = nullptr;
  void Update() override {
    const int64_t frame = Engine::Current()->frameCount();
    if (frame == 2) PlayerPrefs::SetInt("probe", 1);
    // The check runs inside Update, so the loop cannot advance until it returns; a hit cannot come
    // from the close after frame 10.
    if (frame == 6) *onDisk = Testing::Eventually([this] { return Testing::OnDisk(file)["probe"] == 1; });
  }
};

TEST(Launcher, WhatAFrameSetsReachesTheDiskWhileTheRunGoesOn) {
  Testing::TempDir data;
  bool onDisk = false;
  RunResult run = RunWith(data.path(), [&](Scene& s) {
    auto* probe = s.CreateObject("probe")->AddComponent<CommitProbe>();
    probe->file = data.File(KeyValueStore::kFileName);
    probe->onDisk = &onDisk;
  });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(onDisk) << "committed by the frame loop, long before the close at exit";
}

TEST(Launcher, AReadOnlyDataDirectoryKeepsItsProgress) {
  Testing::TempDir data;
  {
    // The inner scope ends the store's life before the directory is made read-only.
    KeyValueStore store;
    ASSERT_TRUE(store.Open(data.File(KeyValueStore::kFileName)));
    store.SetInt("sause", 4);
  }
  chmod(data.path().c_str(), 0555);
  // Root passes this check despite mode 0555; the mode is put back before skipping so the
  // directory can be removed.
  if (access(data.path().c_str(), W_OK) == 0) {
    chmod(data.path().c_str(), 0755);
    GTEST_SKIP() << "the file modes do not hold for this user (root)";
  }
  auto before = Slurp(data.File(KeyValueStore::kFileName));
  RunResult run = RunWith(data.path(), [](Scene&) { PlayerPrefs::SetInt("sause", 9); });
  // Restored before the checks, so a failing one cannot leave the directory read-only.
  chmod(data.path().c_str(), 0755);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_EQ(run.err.rfind("pizzasling: warning: progress cannot be saved (", 0), 0u) << run.err;
  EXPECT_EQ(Slurp(data.File(KeyValueStore::kFileName)), before) << "nothing stored is damaged";
  EXPECT_EQ(Stored(data.path(), "sause"), 4);
}

}  // namespace
}  // namespace QV::App

namespace QV::App {
namespace {

// Notes each frame's step and asks for 30 frames a second at frame 5.
class FrameRateProbe : public Component {
 public:
  std::vector<float>* steps = nullptr;
  void Update() override {
    steps->push_back(Engine::Current()->deltaTime());
    // The step is recorded before the rate changes, so frame 5 still notes 1/60.
    if (Engine::Current()->frameCount() == 5) Application::SetTargetFrameRate(30);
  }
};

TEST(Launcher, TheHeadlessStepFollowsTheTargetFrameRate) {
  Testing::TempDir data;
  std::vector<float> steps;
  RunResult run = RunWith(data.path(), [&steps](Scene& s) { s.CreateObject("probe")->AddComponent<FrameRateProbe>()->steps = &steps; }, 8);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(steps.size(), 8u);
  // Index 4 is frame 5, the last at 1/60; index 5 is frame 6, the first at 1/30.
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_FLOAT_EQ(steps[i], i < 5 ? 1.0f / 60 : 1.0f / 30) << "frame " << i + 1;
  // The rate is set through a static call, not on this run's engine, so it is put back for later
  // tests.
  Application::SetTargetFrameRate(60);
}

}  // namespace
}  // namespace QV::App
