// The start-up through the loading scene, the menu, and the scene changes between them
// and the pack game, on the real scenes and installers.
#include <gtest/gtest.h>

#include <memory>

#include "app/autoplay_bot.h"
#include "navigation/scene_type.h"
#include "platform/di/scene_context.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "progress/i_game_progress_flow.h"
#include "scenes/loading_scene.h"
#include "scenes/scenes.h"
#include "services/remote_config/is_requirement_loaded.h"
#include "support/fixture.h"

namespace QV {
namespace {

// Each test starts with an empty engine whose scenes are registered but not loaded, so it can set
// its conditions before calling LoadScene. Time moves only through RunFrames, at 60 frames to the
// second.
class NavigationTest : public Testing::EngineTest {
 protected:
  NavigationTest() {
    PlayerPrefs::Open(dataDir.path());
    physics = std::make_unique<PhysicsWorld>(*engine);
    input = std::make_unique<InputSystem>(*engine);
    Scenes::RegisterAll(*engine);
    // The loading scene as the game builds it, with the requirement check the test holds:
    // the scene's container answers before the app-wide one.
    engine->RegisterScene(int(SCENE_TYPE::INIT), "INIT", [this](Scene& s) {
      // The app-wide bindings are built before the scene's own, and the test's binding is added
      // last, on the scene's context. The lambda captures the fixture and not the flag's value, so
      // a test can change ready while the scene is already waiting.
      Scenes::BuildAppWide();
      Scenes::BuildLoadingScene(s);
      SceneContext::Find(s)->AddBindings([this](DiContainer& c) {
        c.Bind<IsRequirementLoaded>().FromInstance(IsRequirementLoaded([this] { return ready; })).AsSingle();
      });
    });
  }
  ~NavigationTest() override {
    // The engine belongs to the base class and would otherwise outlive the members declared here.
    // Resetting it first tears down the scenes while input and physics, which were built on it,
    // still exist. The preferences close last.
    engine.reset();
    input.reset();
    physics.reset();
    PlayerPrefs::Close();
  }

  int active() { return scene().buildIndex(); }
  // Looks the slider up afresh on each call because the active scene changes. It is valid only
  // while the loading scene is active, as a failed Find is not checked.
  Slider* slider() { return scene().Find("LoadingSlider")->GetComponent<Slider>(); }
  // Runs frames until the scene numbered `type` is active; the frames it took, or -1.
  int RunUntil(SCENE_TYPE type, int limit = 600) {
    // The check comes after the frame, so a result is at least 1 even if the scene was already
    // active. The default limit of 600 frames is ten seconds of game time.
    for (int n = 1; n <= limit; ++n) {
      RunFrames(1);
      if (active() == int(type)) return n;
    }
    // Callers compare the result with 0, so running out of frames fails their assertion.
    return -1;
  }
  // Presses the middle of a UI element of the active scene through the input system.
  void PressUi(const char* name) {
    // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre. The tap is only
    // queued here, and the caller has to run frames before it has an effect.
    Vector2 c[4];
    RectTransform::Of(*scene().Find(name)).GetCanvasCorners(c);
    input->Queue({InputAction::Kind::Tap, InputAction::Target::Screen, Canvas::CanvasToScreen((c[0] + c[2]) * 0.5f), {}});
  }

  bool ready = true;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<InputSystem> input;
};

TEST_F(NavigationTest, ColdStartWithTheRequirementsReadyShowsTheMenuATenthOfASecondLater) {
  engine->LoadScene(Scenes::FirstScene());
  ASSERT_EQ(active(), int(SCENE_TYPE::INIT));
  EXPECT_FLOAT_EQ(slider()->value(), 0.3f) << "before the first frame";
  RunFrames(1);
  EXPECT_FLOAT_EQ(slider()->value(), 1.0f) << "the check passed in the first frame";
  const double filledAt = engine->time();
  const int frames = RunUntil(SCENE_TYPE::MAIN_SCENE);
  ASSERT_GT(frames, 0);
  // The load happens at the end of the first frame at which 0.1 s have passed.
  EXPECT_GE(engine->time() - filledAt, 0.1 - 1e-6);
  // With the line above this leaves a window one frame wide. Six frames of 1/60 s make exactly 0.1
  // s, so the small tolerance on the lower bound absorbs rounding in the clock.
  EXPECT_LT(engine->time() - filledAt, 0.1 + kFrame);
  EXPECT_EQ(Application::targetFrameRate(), 60) << "the menu's first visit keeps the default";

  EXPECT_EQ(log.Count("NAVIGATION :: NEW"), 1);
  EXPECT_EQ(log.Count("NAVIGATION :: SCENE LOADED :: INIT"), 1);
  EXPECT_EQ(log.Count("NAVIGATION :: SCENE LOADED :: MAIN_SCENE"), 1);
  // Each scene sees the one app-wide container.
  EXPECT_NE(SceneContext::Find(scene())->container().parent(), nullptr);
}

TEST_F(NavigationTest, TheLoadingSceneWaitsForTheRequirementsWithoutALimit) {
  ready = false;
  engine->LoadScene(Scenes::FirstScene());
  // Ten seconds is far beyond the 0.1 s delay of a normal start, so a hidden timeout of that order
  // would show up as a scene change.
  RunFrames(600);
  EXPECT_EQ(active(), int(SCENE_TYPE::INIT));
  EXPECT_FLOAT_EQ(slider()->value(), 0.3f);
  ready = true;
  RunFrames(1);
  EXPECT_FLOAT_EQ(slider()->value(), 1.0f);
  // The delay needs about six frames once the slider is full, so 8 leaves a little slack and still
  // catches a wait that begins again.
  EXPECT_GT(RunUntil(SCENE_TYPE::MAIN_SCENE, 8), 0);
}

TEST_F(NavigationTest, PlayEntersTheGameAtSixtyAndLeavingReturnsToTheMenuAtThirty) {
  engine->LoadScene(Scenes::FirstScene());
  ASSERT_GT(RunUntil(SCENE_TYPE::MAIN_SCENE), 0);
  RunFrames(1);
  GameObject* daily = scene().Find("DailyButton");
  ASSERT_NE(daily, nullptr);
  EXPECT_TRUE(daily->GetComponent<Button>()->IsInteractable()) << "the daily challenge is bound app-wide";

  // A rate other than 60 makes both changes visible: entering the game must raise it to 60, and
  // returning must bring back this 30 and not the default.
  Application::SetTargetFrameRate(30);
  PressUi("PlayButton");
  ASSERT_GT(RunUntil(SCENE_TYPE::GAME_SCENE, 3), 0);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_TRUE(log.Contains("Analytics Event :: GAME_LEVEL_START = {\"saver\":1,\"xp_lvl\":1,\"score\":0}"));
  EXPECT_EQ(log.Count("NAVIGATION :: SCENE LOADED :: GAME_SCENE"), 1);

  RunFrames(10);
  // The delegate comes from the game scene's own container, so it has to be fetched after that
  // scene is active. It is tested for being callable before the call.
  auto leave = SceneContext::Find(scene())->container().Get<LevelExitDelegate>();
  ASSERT_TRUE(leave);
  leave();
  ASSERT_GT(RunUntil(SCENE_TYPE::MAIN_SCENE, 2), 0);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ(log.Count("NAVIGATION :: SCENE LOADED :: MAIN_SCENE"), 2);
  EXPECT_EQ(log.Count("NAVIGATION :: NEW"), 1) << "the navigation is app-wide";
}

TEST_F(NavigationTest, AStartLevelGoesFromTheLoadingSceneStraightToTheGame) {
  // Must be set before the first scene loads. The game takes the value once, which the
  // HasStartLevel check below confirms, so it does not carry over to a later scene load.
  Scenes::SetStartLevel(3);
  engine->LoadScene(Scenes::FirstScene());
  ASSERT_GT(RunUntil(SCENE_TYPE::GAME_SCENE, 20), 0);
  EXPECT_EQ(log.Count("NAVIGATION :: SCENE LOADED :: MAIN_SCENE"), 0);
  EXPECT_FALSE(Scenes::HasStartLevel()) << "the game's level owner took it";
  auto* flow = SceneContext::Find(scene())->container().Resolve<IGameProgressFlow>();
  EXPECT_EQ(flow->CurrentTable()->LevelNumber(), 3);
}

TEST_F(NavigationTest, TheBotPressesPlayInTheMenuAndThrowsInTheGame) {
  // The bot lives in the persistent scene because it has to survive the changes from loading scene
  // to menu to game. It gets two ways to tap: world positions here, and screen positions through
  // SetScreenTap for the menu's button.
  auto* bot = engine->persistentScene().CreateObject("bot")->AddComponent<App::AutoplayBot>(0.0, 3u, [this](Vector2 world) {
    input->Tap(world);
  });
  bot->SetScreenTap([this](Vector2 screen) { input->Queue({InputAction::Kind::Tap, InputAction::Target::Screen, screen, {}}); });
  engine->LoadScene(Scenes::FirstScene());
  ASSERT_GT(RunUntil(SCENE_TYPE::GAME_SCENE), 0) << "the bot never got past the menu";
  EXPECT_TRUE(log.Contains("Analytics Event :: GAME_LEVEL_START = {\"saver\":1,\"xp_lvl\":1,\"score\":0}")) << "through the button";
  // Stops at the first throw, or after ten seconds of game time if none comes.
  for (int i = 0; i < 600 && bot->throws() == 0; ++i) RunFrames(1);
  EXPECT_GT(bot->throws(), 0);
}

}  // namespace
}  // namespace QV
