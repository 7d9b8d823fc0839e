/*
 * Plays whole start-ups of the game, with the requirements and analytics installers in one
 * container, and checks which events each run sends. StartRun builds the container, RunUntilReady
 * runs frames until the requirements are loaded, and EndRun takes everything down again. Both runs
 * share one data directory, which is how the second can know that it is not the first. The
 * expected events are read from the log and, after the first run, from the platform service's
 * file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/sdk/app_platform.h"
#include "platform/storage/player_prefs.h"
#include "services/analytics/analytics_data_installer.h"
#include "services/analytics/global_event_logger.h"
#include "services/remote_config/is_requirement_loaded.h"
#include "services/remote_config/project_requirements_installer.h"
#include "support/fixture.h"

namespace QV::Services::Analytics::Events {
namespace {

using namespace std::chrono_literals;

// Runs of the game's start-up: the requirements installer and the analytics installer in
// an app-wide container, against remote values from a file, on one data directory.
struct StartupEventsTest : Testing::EngineTest {
  // The SDK settings are global, so they are copied before the first change and put back by the
  // destructor. The delays are cut to milliseconds to keep the runs short.
  StartupEventsTest() {
    saved = Sdk::Settings();
    Sdk::Settings().remoteConfigSource = dataDir.File("remote.json");
    Sdk::Settings().cacheDir.clear();
    Sdk::Settings().dependencyCheckDelay = 2ms;
    Sdk::Settings().fetchDelay = 1ms;
    std::ofstream(dataDir.File("remote.json")) << R"({"ads_params": {"active": true, "service": "selvan"}})";
  }
  // The run is ended before the settings are restored, so it never sees them change.
  ~StartupEventsTest() override {
    EndRun();
    Sdk::Settings() = saved;
  }
  // Preferences are opened before the installers run, on the same directory each time, so that
  // what one run stored is there for the next.
  void StartRun() {
    PlayerPrefs::Open(dataDir.path());
    GameObject* project = NewObject("[Project]");
    container = std::make_unique<DiContainer>();
    container->Install(*project->AddComponent<ProjectRequirementsInstaller>());
    container->Install(*project->AddComponent<AnalyticsDataInstaller>());
    container->Start();
  }
  // Does nothing without a container, so the destructor may call it after a test already has. The
  // container is disposed before the objects holding the installers are destroyed, and the
  // preferences close last.
  void EndRun() {
    if (!container) return;
    container->Dispose();
    container.reset();
    for (const char* name : {"[Project]", "[Event logger]"})
      if (GameObject* go = scene().Find(name)) engine->DestroyNow(go);
    PlayerPrefs::Close();
  }
  // Frames have to run while waiting, since part of the start-up is done on the main thread.
  // Returns false after five seconds instead of waiting forever.
  bool RunUntilReady() {
    auto loaded = container->Get<IsRequirementLoaded>();
    for (auto end = std::chrono::steady_clock::now() + 5s; !loaded(); std::this_thread::sleep_for(1ms)) {
      if (std::chrono::steady_clock::now() > end) return false;
      RunFrames(1);
    }
    return true;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const std::string& line : log.lines())
      if (line.rfind("Analytics Event :: ", 0) == 0) out.push_back(line);
    return out;
  }

  Sdk::PlatformSettings saved;
  std::unique_ptr<DiContainer> container;
};

TEST_F(StartupEventsTest, EveryStartSendsTheAdServiceAndOnlyTheFirstSendsFirstOpen) {
  StartRun();
  ASSERT_TRUE(RunUntilReady());
  EXPECT_EQ(Events(), (std::vector<std::string>{R"(Analytics Event :: GAME_ADS = {"type":"selvan"})",
                                                R"(Analytics Event :: FIRST_OPEN = {"ad":true})"}));
  // Ending the run destroys the logger before its file is read.
  EndRun();
  std::ifstream in(dataDir.File("analytics/app_platform.jsonl"));
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    auto r = nlohmann::ordered_json::parse(line);
    names.push_back(r["event"].get<std::string>() + " " + r["params"].dump());
  }
  // The same two events in the platform service's form, where the bool true has become the text
  // "True".
  EXPECT_EQ(names, (std::vector<std::string>{R"(GAME_ADS {"type":"selvan"})", R"(FIRST_OPEN {"ad":"True"})"}));

  // Without this the first run's FIRST_OPEN line would still be found after the second run.
  log.Clear();
  StartRun();
  ASSERT_TRUE(RunUntilReady());
  EXPECT_EQ(Events(), std::vector<std::string>{R"(Analytics Event :: GAME_ADS = {"type":"selvan"})"});
}

}  // namespace
}  // namespace QV::Services::Analytics::Events
