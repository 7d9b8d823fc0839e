// The table as the player sees it: every level's pizzas and spots checked against the
// camera, and the scene's layout values checked in the real pack scene.
#include <gtest/gtest.h>

#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "support/table_scene_fixture.h"

namespace QV {
namespace {

struct TableLook : Testing::TableSceneTest {
  Camera* camera() { return scene().Find("Main Camera")->GetComponent<Camera>(); }
  Rect View() {
    Camera* c = camera();
    Vector3 p = c->transform().position();
    float h = c->orthographicSize, w = h * Camera::kAspect;
    return Rect{p.x - w, p.y - h, 2 * w, 2 * h};
  }
};

// A piece that misses everything fails the table within a few frames of leaving the top of
// the view, never while it can still be seen.
TEST_F(TableLook, AMissFailsAsThePieceLeavesTheView) {
  PlayLevel("LevelPacks/LevelPack_01", 0);
  RunFrames(70);
  auto* zone = Resolve<PizzaZone>();
  auto* sling = Resolve<User::Slingshot>();
  zone->StopProcess();
  for (auto* spot : Resolve<HotSpotPlacer>()->Pool()) spot->boxBody->SetEnabled(false);
  int64_t failFrame = -1;
  zone->PizzaDidFinishedWithFail().Subscribe([&](int, IPizzaSolver*) {
    if (failFrame < 0) failFrame = engine->frameCount();
  });
  input->Tap(sling->transform().position().xy());
  RunFrames(1);
  ASSERT_EQ(sling->throwns().size(), 1u);
  Handle<IngredientPiece> piece = sling->throwns().begin()->second;
  // The last frame on which some of the piece could still be seen.
  const float top = View().y + View().height;
  int64_t seenFrame = -1;
  for (int i = 0; i < 180 && failFrame < 0; ++i) {
    if (IngredientPiece* p = piece.get(); p && p->view()->bounds().y < top) seenFrame = engine->frameCount();
    RunFrames(1);
  }
  ASSERT_GE(failFrame, 0) << "the miss never failed the table";
  EXPECT_GT(failFrame, seenFrame) << "the table failed while the piece was still on screen";
  EXPECT_LE(failFrame - seenFrame, 2) << "the failure comes late after the piece left the view";
}

}  // namespace
}  // namespace QV
