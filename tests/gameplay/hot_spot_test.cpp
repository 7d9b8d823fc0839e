// One hot spot and thrown pieces through real physics steps, without a scene container.
#include <gtest/gtest.h>

#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/sprite_renderer.h"
#include "support/fixture.h"

namespace QV {
namespace {

// Builds spots and pieces by hand and lets the physics world move them for some frames. A piece
// flies upward from below a spot; when their boxes meet, the spot compares the piece's sort with
// its own and either catches it or lets it through. Catches are reported through the spot's state
// delegates, which append to the states list that tests compare. Nothing is cleaned up between the
// pieces of one test, so tests place them apart or destroy them.
struct HotSpot : Testing::EngineTest {
  HotSpot() : world(*engine) { world.SetGravity({0, 0}); }
  // The world is a member here and the engine belongs to the base, so by default the world would
  // go first. Resetting the engine in this body destroys the bodies and colliders while their
  // world still exists.
  ~HotSpot() override { engine.reset(); }

  IngredientHotSpot* Spot(const std::string& sort, Vector3 at) {
    GameObject* go = NewObject("spot");
    go->transform().SetPosition(at);
    auto* view = go->AddComponent<SpriteRenderer>();
    auto* box = go->AddComponent<BoxCollider2D>();
    // As a trigger the box detects overlap without pushing back, so a piece of the wrong sort
    // flies on at full speed.
    box->SetTrigger(true);
    auto* spot = go->AddComponent<IngredientHotSpot>();
    spot->view = HandleOf(view);
    spot->boxBody = HandleOf(box);
    spot->animator = HandleOf(go->AddComponent<Animator>());
    auto sprite = std::make_shared<Sprite>();
    sprite->widthPx = sprite->heightPx = 128;  // half a unit
    spot->ExpectedIngredient({sort, nullptr, nullptr, sprite});
    spot->StateDelegates({[this](int id, int order, SPOT_STATE s) { states.push_back({id, order, s}); }});
    return spot;
  }
  GameObject* Piece(const std::string& sort, int order, Vector3 from) {
    GameObject* go = NewObject("piece");
    go->transform().SetPosition(from);
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    go->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.3f});
    go->AddComponent<SpriteRenderer>();
    auto* piece = go->AddComponent<IngredientPiece>();
    piece->SetOrder(order);
    piece->Construct({sort, nullptr, nullptr, nullptr});
    // With no gravity the piece keeps climbing at 6 units a second until something stops it.
    rb->SetVelocity({0, 6});
    return go;
  }
  // The defaulted comparison lets whole lists of reports be checked with one EXPECT_EQ.
  struct State { int id, order; SPOT_STATE s; bool operator==(const State&) const = default; };
  PhysicsWorld world;
  std::vector<State> states;
};

TEST_F(HotSpot, CatchesOnlyAnExactlyEqualSort) {
  struct Case { const char* spot; const char* piece; bool caught; };
  // The near misses cover letter case, a longer word with the same start, and a spot whose sort is
  // empty.
  const Case cases[] = {{"olive", "olive", true}, {"olive", "Olive", false}, {"olive", "olives", false}, {"", "olive", false}};
  float x = 0;
  for (const auto& c : cases) {
    states.clear();
    IngredientHotSpot* spot = Spot(c.spot, {x, 1, 0});
    GameObject* piece = Piece(c.piece, 4, {x, 0, 0});
    RunFrames(30);
    EXPECT_EQ(!spot->boxBody->enabled(), c.caught) << c.spot << " / " << c.piece;
    if (c.caught) {
      // Exactly one report, carrying the order given to the piece, even though the piece stays on
      // the spot for the remaining frames.
      EXPECT_EQ(states, (std::vector<State>{{spot->index(), 4, SPOT_STATE::MATCHED}}));
      EXPECT_EQ(piece->transform().parent(), &spot->transform()) << "the piece sticks to the spot";
      EXPECT_FALSE(piece->GetComponent<BoxCollider2D>()->enabled());
      EXPECT_FALSE(spot->view->enabled()) << "the outline hides behind the piece";
      EXPECT_EQ(piece->GetComponent<Rigidbody2D>()->velocity(), (Vector2{0, 0}));
    } else {
      EXPECT_TRUE(states.empty());
      // It started at 0 and the spot is at 1, so past 2 it has gone right through.
      EXPECT_GT(piece->transform().position().y, 2.0f) << "not slowed";
    }
    // Spots and pieces of earlier rounds remain, so each round moves two units aside to keep them
    // from touching.
    x += 2;
  }
}

TEST_F(HotSpot, ScoreListenersRunInOrderAndAPieceWithoutAnAttachmentIsAnError) {
  IngredientHotSpot* spot = Spot("ham", {0, 1, 0});
  std::vector<int> calls;
  spot->ScoreDelegates({[&](Vector3, int) { calls.push_back(1); }, [&](Vector3, int) { calls.push_back(2); },
                        [&](Vector3, int) { calls.push_back(3); }});
  // Has a body and a collider but no IngredientPiece, and is placed right on the spot so that the
  // overlap happens at once.
  GameObject* stray = NewObject("stray");
  auto* rb = stray->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  stray->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.3f});
  stray->transform().SetPosition({0, 1, 0});
  RunFrames(2);
  EXPECT_TRUE(log.Contains("Unable to get thrown ingredient to proceed check for correctness"));
  EXPECT_TRUE(spot->boxBody->enabled()) << "the spot stays open";
  // Removed so that the next piece meets the spot alone.
  Destroy(stray);
  Piece("ham", 0, {0, 0, 0});
  RunFrames(30);
  // The list is not cleared after the stray, so this also shows that the stray called no listener.
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(HotSpot, TheHighlightFollowsTheSwitchAndTheLoadedSort) {
  IngredientHotSpot* olive = Spot("olive", {0, 1, 0});
  IngredientHotSpot* ham = Spot("ham", {2, 1, 0});
  IngredientHighlight highlight;
  highlight.Highlight(false, {"olive", nullptr, nullptr, nullptr}, {olive, ham});
  EXPECT_FALSE(olive->animator->GetBool("active")) << "switched off: nothing changes";
  highlight.Highlight(true, {"olive", nullptr, nullptr, nullptr}, {olive, ham});
  EXPECT_TRUE(olive->animator->GetBool("active"));
  EXPECT_FALSE(ham->animator->GetBool("active"));
  // A single call has to do both: switch the old sort's spot off and the new one's on.
  highlight.Highlight(true, {"ham", nullptr, nullptr, nullptr}, {olive, ham});
  EXPECT_FALSE(olive->animator->GetBool("active"));
  EXPECT_TRUE(ham->animator->GetBool("active"));
}

}  // namespace
}  // namespace QV
