/*
 * Checks sprite loading and sprite bounds with no RenderSystem at all, so sizes have to come from
 * the picture files themselves. Loads go through the shared Sprites cache, and the fixture points
 * Resources at the test data.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/render/render_fixture.h"
#include "platform/render/sprite_renderer.h"

namespace QV::Testing {

// The sprite cache outlives a single test, so it is emptied before and after. Otherwise pictures
// or remembered misses could carry over.
class SpriteTest : public EngineTest {
 protected:
  SpriteTest() {
    Resources::SetRoot(RenderDataDir());
    Sprites::ClearCache();
  }
  ~SpriteTest() override { Sprites::ClearCache(); }
};

TEST_F(SpriteTest, LoadReadsTheSizeWithoutARenderer) {
  struct Case { const char* path; int w, h; bool vector; const char* name; };
  const Case cases[] = {
      {"sprites/square_red", 256, 256, true, "square_red"},  // width and height attributes
      {"sprites/tall", 30, 60, true, "tall"},                // view box only
      {"sprites/tile", 8, 4, false, "tile"},                 // PNG header
  };
  for (const auto& c : cases) {
    SpriteRef s = Sprites::Load(c.path);
    ASSERT_TRUE(s) << c.path;
    EXPECT_EQ(s->widthPx, c.w) << c.path;
    EXPECT_EQ(s->heightPx, c.h) << c.path;
    EXPECT_EQ(s->vector, c.vector) << c.path;
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(s->path, c.path);
    // The second load has to return an equal reference, not a new sprite read from the file.
    EXPECT_EQ(Sprites::Load(c.path), s) << "cached";
  }
  // 256 pixels at 256 pixels a unit make 1 unit.
  EXPECT_FLOAT_EQ(Sprites::Load("sprites/square_red")->size().x, 1.0f);
}

TEST_F(SpriteTest, MissingSpriteIsAbsentAndLoggedOnce) {
  EXPECT_FALSE(Sprites::Load("sprites/nope"));
  EXPECT_FALSE(Sprites::Load("sprites/nope"));
  EXPECT_EQ(log.Count("Sprites :: sprites/nope :: not found"), 1);
}

TEST_F(SpriteTest, BoundsFollowPositionScaleAndRotation) {
  GameObject* go = NewObject();
  auto* r = go->AddComponent<SpriteRenderer>();
  EXPECT_EQ(r->bounds(), Rect{}) << "no sprite";
  r->SetSprite(Sprites::Load("sprites/tall"));  // 30 x 60 px at 256 px a unit
  go->transform().SetPosition({2, 1, 0});
  // Unscaled, the sprite is 30/256 by 60/256 units, so these factors cancel to exactly 2 x 1. The
  // turn by 90 degrees then swaps the sides, which bounds() must reflect.
  go->transform().SetLocalScale({2 * 256.0f / 30, 256.0f / 60, 1});  // 2 x 1 units
  go->transform().SetLocalRotationZ(90);                           // now 1 x 2
  Rect b = r->bounds();
  EXPECT_NEAR(b.width, 1, 1e-4);
  EXPECT_NEAR(b.height, 2, 1e-4);
  EXPECT_NEAR(b.center().x, 2, 1e-4);
  EXPECT_NEAR(b.center().y, 1, 1e-4);
}

}  // namespace QV::Testing
