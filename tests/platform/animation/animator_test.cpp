/*
 * Checks the component that picks a state from parameters and applies that state's tint, scale and
 * clip to its object. The choice is made as soon as a parameter changes, but the visible effects
 * wait until the component has started, so tests that look at them run a frame first. Tint and
 * scale are laid over values that the game or a clip keeps writing, and much of the checking is
 * that this happens once per value and does not build up over frames.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "animation_data.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite_renderer.h"
#include "support/fixture.h"

namespace QV {
namespace {

// The hot-spot controller in tests/data/animation: "caught" (attached) scales by 1.5 and
// pops; "boss" (level 10) tints #FF000080; "dimmed" (not active) tints grey and fades;
// otherwise "open".
struct AnimatorTest : Testing::EngineTest {
  // The renderer, the animation and the animator share one object, since the animator's effects
  // show up on the other two. No controller is set here, so a test can prepare colours before the
  // first state is applied.
  AnimatorTest() {
    Resources::SetRoot(Testing::TestDataDir());
    go = NewObject("spot");
    sprite = go->AddComponent<SpriteRenderer>();
    anim = go->AddComponent<Animation>();
    animator = go->AddComponent<Animator>();
  }
  GameObject* go;
  SpriteRenderer* sprite;
  Animation* anim;
  Animator* animator;
};

// Compares each channel with a tolerance, because products with values such as 128/255 are not
// exact in floating point.
void ExpectColor(Color got, Color want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

TEST_F(AnimatorTest, ParametersChooseTheFirstMatchingStateInOrder) {
  ASSERT_TRUE(animator->SetController("animation/hot_spot"));
  EXPECT_EQ(animator->currentState(), "open");
  EXPECT_TRUE(animator->GetBool("active")) << "declared default";
  const int attached = Animator::StringToHash("attached");
  EXPECT_EQ(attached, Animator::StringToHash("attached"));
  EXPECT_NE(attached, Animator::StringToHash("active"));

  struct Step { const char* param; int value; const char* want; };
  // The steps build on each other. With level 10, clearing active stays on "boss" because it comes
  // before "dimmed"; level 0 then lets "dimmed" through. While attached is set, level 10 changes
  // nothing, and clearing attached uncovers "boss" again.
  const Step steps[] = {
      {"level", 10, "boss"},    {"active", 0, "boss"},    {"level", 0, "dimmed"},
      {"attached", 1, "caught"}, {"level", 10, "caught"}, {"attached", 0, "boss"},
  };
  for (auto& s : steps) {
    if (std::string(s.param) == "level") animator->SetInteger(s.param, s.value);
    else animator->SetBool(s.param, s.value != 0);
    EXPECT_EQ(animator->currentState(), s.want) << s.param << " = " << s.value;
  }
  // Reads by hash a value that was set by name, so both must reach the same parameter.
  EXPECT_EQ(animator->GetInteger(Animator::StringToHash("level")), 10);
}

TEST_F(AnimatorTest, TintMultipliesTheGamesColourAndFollowsItsChanges) {
  sprite->SetColor({0.5f, 1, 1, 1});
  ASSERT_TRUE(animator->SetController("animation/hot_spot"));
  // Lets the animator start, so that the next state change is applied at once and not held back.
  RunFrames(1);
  animator->SetInteger("level", 10);
  ExpectColor(sprite->color(), {0.5f, 0, 0, 128 / 255.0f}, "applied at once");

  sprite->SetColor({1, 1, 1, 1});  // the game changes its colour under the tint
  RunFrames(1);
  ExpectColor(sprite->color(), {1, 0, 0, 128 / 255.0f}, "the new colour is the base");
  // If the tinted colour were taken as the new base each frame, alpha would fall from about 0.50
  // to 0.25 on the next one. More frames must leave it unchanged.
  RunFrames(3);
  ExpectColor(sprite->color(), {1, 0, 0, 128 / 255.0f}, "applied once, not compounded");

  // The base given back is the white set under the tint, not the 0.5 red the sprite had before the
  // state was entered.
  animator->SetInteger("level", 0);
  ExpectColor(sprite->color(), {1, 1, 1, 1}, "leaving the state gives the base back");
}

TEST_F(AnimatorTest, ScaleAndClipOfAStateAndAnAlphaClipUnderATint) {
  sprite->SetColor({1, 1, 1, 1});
  ASSERT_TRUE(animator->SetController("animation/hot_spot"));
  RunFrames(1);
  animator->SetBool("attached", true);
  EXPECT_EQ(anim->currentClip(), "pop");
  EXPECT_EQ(go->transform().localScale(), (Vector3{1.5f, 1.5f, 1})) << "the clip's scale 1, times the state's 1.5";
  // 15 frames are 0.25 s, where the clip's own scale is 1.5, so the result is 2.25. The state's
  // factor has to be applied to each new clip value and not to the previous product.
  RunFrames(15);
  EXPECT_NEAR(go->transform().localScale().x, 1.5f * 1.5f, 1e-3f) << "the clip's peak, times 1.5";
  animator->SetInteger("level", 10);  // still caught: the first matching state wins
  EXPECT_TRUE(anim->isPlaying());
  // With level still 10 this moves to "boss", which plays no clip.
  animator->SetBool("attached", false);
  EXPECT_FALSE(anim->isPlaying()) << "leaving the state stops its clip";

  // "dimmed": a grey tint over a fade clip that writes alpha each frame.
  animator->SetInteger("level", 0);
  animator->SetBool("active", false);
  EXPECT_EQ(anim->currentClip(), "fade");
  // After 0.5 s the clip has written alpha 0.5. Each frame brings a new alpha but no new red,
  // green or blue, so the grey must stay at 0.5 and not be halved again.
  RunFrames(30);
  ExpectColor(sprite->color(), {0.5f, 0.5f, 0.5f, 0.5f}, "tint once over the clip's alpha");
}

TEST_F(AnimatorTest, StateWaitsForStartAndBadControllersAreRejected) {
  GameObject* later = NewObject("later");
  // An inactive object does not start, which separates choosing a state from applying it: "boss"
  // is current at once, yet the sprite stays white until the object is active and a frame has run.
  later->SetActive(false);
  auto* sr = later->AddComponent<SpriteRenderer>();
  auto* a = later->AddComponent<Animator>();
  ASSERT_TRUE(a->SetController("animation/hot_spot"));
  a->SetInteger("level", 10);
  EXPECT_EQ(a->currentState(), "boss");
  EXPECT_EQ(sr->color(), Color::white()) << "nothing applied before start";
  later->SetActive(true);
  RunFrames(1);
  ExpectColor(sr->color(), {1, 0, 0, 128 / 255.0f}, "applied at start");

  Testing::TempDir root;
  Resources::SetRoot(root.path());
  struct Case { const char* file; const char* text; const char* line; };
  const Case cases[] = {
      {"no_states", R"({"parameters": []})", "Animator :: no_states :: malformed :: states missing"},
      {"undeclared", R"({"states": [{"name": "s", "when": [{"param": "x", "bool": true}]}]})",
       "Animator :: undeclared :: malformed :: condition on undeclared parameter x"},
      {"bad_type", R"({"parameters": [{"name": "x", "type": "float"}], "states": []})",
       "Animator :: bad_type :: malformed :: parameter type must be bool or int"},
      {"bad_tint", R"({"states": [{"name": "s", "tint": "red"}]})",
       "Animator :: bad_tint :: malformed :: tint is not #RRGGBB or #RRGGBBAA"},
  };
  // The same animator, still in "boss", is given each bad file in turn. The final check below
  // therefore covers these failures and the missing file together.
  for (auto& c : cases) {
    std::ofstream(root.File(std::string(c.file) + ".json")) << c.text;
    EXPECT_FALSE(a->SetController(c.file)) << c.file;
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
  }
  EXPECT_FALSE(a->SetController("missing"));
  EXPECT_EQ(a->currentState(), "boss") << "a rejected controller leaves the old one in place";
}

}  // namespace
}  // namespace QV
