/*
 * Checks the camera's mapping between screen pixels and world units in both directions, the
 * fallback when no camera is active, and the shake that a vibration starts. The active camera is
 * found through static calls, so the tests change it by creating and deactivating objects.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/vibration.h"
#include "support/fixture.h"

namespace QV::Testing {

TEST_F(EngineTest, ScreenPointsMapThroughTheCamera) {
  GameObject* go = NewObject("cam");
  auto* cam = go->AddComponent<Camera>();
  go->transform().SetPosition({1, 2, -10});
  EXPECT_EQ(Camera::main(), cam);
  struct Case { Vector2 screen; Vector2 world; };
  const Case cases[] = {
      {{540, 960}, {1, 2}},              // the middle
      {{0, 0}, {1 - 2.8125f, 2 + 5}},    // top left: 10 units high, 9:16 wide
      {{1080, 1920}, {1 + 2.8125f, 2 - 5}},
  };
  for (const auto& c : cases) {
    Vector3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4);
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    // Maps the result back as well, so an error in either direction shows.
    Vector2 back = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2);
  }
  go->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // The top of the screen is half of the 10 unit height above the origin, hence 5.
  EXPECT_NEAR(Camera::MainScreenToWorld({0, 0}).y, 5, 1e-4) << "no camera: one at the origin";
}

TEST_F(EngineTest, VibrationShakesTheCameraBriefly) {
  auto* cam = NewObject("cam")->AddComponent<Camera>();
  Device::Vibrate();
  EXPECT_TRUE(log.Contains("Device :: vibrate"));
  RunFrames(2);
  EXPECT_GT(cam->shakeOffset().Length(), 0);
  RunFrames(30);
  EXPECT_EQ(cam->shakeOffset(), Vector2{});
  EXPECT_EQ(cam->ScreenToWorldPoint({540, 960}).x, 0) << "presses ignore the shake";
}

}  // namespace QV::Testing
