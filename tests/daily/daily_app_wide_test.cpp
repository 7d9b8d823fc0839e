// The daily controller as the game wires it: app-wide, beside the storage and the daily
// bindings, seen from the menu scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "daily/i_daily_controller.h"
#include "daily/i_daily_level_content.h"
#include "daily/serialized_daily_data.h"
#include "navigation/scene_type.h"
#include "platform/di/project_context.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/player_prefs.h"
#include "scenes/scenes.h"
#include "services/analytics/events/daily_challenge_analytics_data.h"
#include "support/fixture.h"

namespace QV::Challenges::Daily {
namespace {

using Services::Analytics::Events::ActiveDailyChallengeAnalyticsData;

// Registers the game's real scenes and opens the preferences in the test's data directory, so the
// storage and the daily bindings are the ones the game makes.
class DailyAppWideTest : public Testing::EngineTest {
 protected:
  DailyAppWideTest() {
    PlayerPrefs::Open(dataDir.path());
    physics = std::make_unique<PhysicsWorld>(*engine);
    input = std::make_unique<InputSystem>(*engine);
    Scenes::RegisterAll(*engine);
  }
  ~DailyAppWideTest() override {
    // The engine goes first, so its scenes are torn down while input and physics still exist. By
    // default the members of this class would be destroyed before the engine in the base. The
    // preferences close last, after whatever the teardown still writes.
    engine.reset();
    input.reset();
    physics.reset();
    PlayerPrefs::Close();
  }
  DiContainer& appWide() { return ProjectContext::Instance()->container(); }

  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<InputSystem> input;
};

TEST_F(DailyAppWideTest, ASkipStoresTheNewLevelAndRedrawsWithIt) {
  engine->LoadScene(int(SCENE_TYPE::MAIN_SCENE));
  RunFrames(2);
  auto* daily = appWide().Resolve<IDailyController>();
  ASSERT_NE(daily->DailyLevel(), nullptr);
  const int first = daily->ActiveLevel();

  int redraws = 0;
  auto* content = appWide().Resolve<IDailyLevelContent>();
  content->SubscribeOnUpdated(this, [&](const std::shared_ptr<DailyLevelRecord>& record) {
    ++redraws;
    // The callback receives the base record, so the cast also checks its kind: it gives null for a
    // record that does not describe an active challenge.
    auto* active = dynamic_cast<ActiveDailyChallengeAnalyticsData*>(record.get());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Level, daily->ActiveLevel()) << "the record describes the level after the skip";
    EXPECT_EQ(active->ExpReward, daily->ExpReward());
    EXPECT_TRUE(active->Receipt.IsAvailable);
  });
  daily->Skip();
  // The callback refers to `redraws` and `daily` on this function's stack, so it is removed before
  // they go out of scope.
  content->UnsubscribeOnUpdated(this);
  EXPECT_EQ(redraws, 1);
  EXPECT_NE(daily->ActiveLevel(), first);

  // On disk already, before any pause or teardown.
  auto bytes = ReadFile(std::filesystem::path(dataDir.path()) / "daily.dat").value_or(std::vector<uint8_t>{});
  // A missing file reads as an empty vector. The assertion ends the test there, before bytes[4]
  // would be read past the end.
  ASSERT_GE(bytes.size(), 18u);
  EXPECT_EQ(bytes[4], 1) << "index 1";
}

}  // namespace
}  // namespace QV::Challenges::Daily
