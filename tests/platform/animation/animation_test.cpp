/*
 * Checks the component that plays clips over time: speed, looping, stopping, the list of named
 * clips and the default clip. The clips built here move x by 10 units per second, so the object's
 * x shows directly which clip time was last sampled. Play samples at once and each frame then
 * advances the time by 1/60 s times the clip's speed, which is how frame counts turn into expected
 * positions.
 */
#include <gtest/gtest.h>

#include "animation_data.h"
#include "platform/animation/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "support/fixture.h"

namespace QV {
namespace {

// x goes 0 -> 10 over 1 s.
AnimationClipRef Slide(bool loop, const char* name = "slide") {
  // Builds a new clip on each call, so two entries in one test never share a name or loop flag by
  // accident.
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = 1;
  clip->loop = loop;
  clip->curves[ClipProperty::PositionX] = AnimationCurve::Linear(0, 0, 1, 10);
  return clip;
}

struct AnimationTest : Testing::EngineTest {
  AnimationTest() {
    Resources::SetRoot(Testing::TestDataDir());
    go = NewObject();
    anim = go->AddComponent<Animation>();
  }
  float x() const { return go->transform().localPosition().x; }
  GameObject* go;
  Animation* anim;
};

TEST_F(AnimationTest, TimeAdvancesByFrameTimesSpeedFromTheFrameAfterPlay) {
  struct Case { float speed; int frames; float wantTime; };
  const Case cases[] = {{1, 30, 0.5f}, {2, 15, 0.5f}, {0.5f, 30, 0.25f}, {0, 30, 0}};
  for (auto& c : cases) {
    // Adds the clip again under the same name for each case. The first case leaves x at 5, so the
    // check for 0 after Play shows that the new start is sampled before any frame runs.
    anim->AddClip(Slide(/*loop=*/true), "slide");
    anim->SetSpeed("slide", c.speed);
    ASSERT_TRUE(anim->Play("slide"));
    EXPECT_FLOAT_EQ(x(), 0) << "sampled at the start at once";
    RunFrames(c.frames);
    EXPECT_NEAR(anim->time(), c.wantTime, 1e-4f) << "speed " << c.speed;
    EXPECT_NEAR(x(), c.wantTime * 10, 1e-3f) << "speed " << c.speed;
    EXPECT_FLOAT_EQ(anim->GetSpeed("slide"), c.speed);
  }
}

TEST_F(AnimationTest, OnceStopsAtItsEndValueAndLoopingWraps) {
  anim->AddClip(Slide(false), "once");
  anim->AddClip(Slide(true), "loop");
  anim->Play("once");
  // 59 frames fall just short of the 1 s length and two more go just past it. Stepping around
  // frame 60 keeps the test clear of rounding at the exact end.
  RunFrames(59);
  EXPECT_TRUE(anim->isPlaying());
  RunFrames(2);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(anim->currentClip(), "");
  EXPECT_FLOAT_EQ(x(), 10) << "stopped on the end value, not past it";
  // The clip gives x only between 0 and 10, so -1 would be overwritten by any further write.
  go->transform().SetLocalPosition({-1, 0, 0});
  RunFrames(5);
  EXPECT_FLOAT_EQ(x(), -1) << "a stopped clip writes nothing";

  anim->Play("loop");
  // On a 1 s loop this leaves 0.25 s, hence x = 2.5.
  RunFrames(75);  // 1.25 s
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_NEAR(anim->time(), 0.25f, 1e-4f);
  EXPECT_NEAR(x(), 2.5f, 1e-3f);
}

TEST_F(AnimationTest, NegativeSpeedRunsBackFromTheEnd) {
  anim->AddClip(Slide(false), "slide");
  // The speed is set before Play because its sign decides where playback begins. At -2, 15 frames
  // take 0.5 s off the end and x is 5; 16 more pass the start, so the clip stops at 0.
  anim->SetSpeed("slide", -2);
  anim->Play("slide");
  EXPECT_FLOAT_EQ(x(), 10);
  RunFrames(15);
  EXPECT_NEAR(x(), 5, 1e-3f);
  RunFrames(16);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(AnimationTest, ClipListByName) {
  EXPECT_FALSE(anim->Play("none"));
  anim->SetSpeed("none", 3);  // ignored, logged
  // Speed 1 is the answer for an unknown name, which shows that the 3 above was not stored.
  EXPECT_FLOAT_EQ(anim->GetSpeed("none"), 1);
  anim->AddClip(Slide(true), "a");
  anim->AddClip(Slide(true), "b");
  EXPECT_EQ(anim->GetClipCount(), 2);
  anim->Play("a");
  RunFrames(6);
  anim->RemoveClip("a");
  EXPECT_FALSE(anim->isPlaying()) << "removing the playing clip stops it";
  EXPECT_FALSE(anim->HasClip("a"));
  float stoppedAt = x();
  RunFrames(6);
  EXPECT_FLOAT_EQ(x(), stoppedAt);
  anim->Play("b");
  RunFrames(6);
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(x(), 1, 1e-3f) << "stop keeps the pose";
}

TEST_F(AnimationTest, DefaultClipPlaysOnStartAndSwapsLikeAPizzaPattern) {
  auto spin = AnimationClip::Load("animation/spin");
  ASSERT_TRUE(spin);
  anim->clip = spin;
  // The default clip starts on this frame and its time moves from the next one, so the 30 frames
  // below are exactly 0.5 s.
  RunFrames(1);
  EXPECT_EQ(anim->currentClip(), "Pattern_Spin") << "played on start, added under its own name";
  RunFrames(30);
  EXPECT_NEAR(go->transform().localRotationZ(), 90, 1e-2f);

  // Swap the pattern: drop the old clip, add the new, set its speed, play the default.
  auto next = Slide(true, "Pattern_Next");
  // The order matters: the old name is read through clip, so removal comes before clip is
  // reassigned, and SetSpeed ignores a name that has not been added yet.
  anim->RemoveClip(anim->clip->name);
  anim->AddClip(next, next->name);
  anim->clip = next;
  anim->SetSpeed(anim->clip->name, 0.5f);
  ASSERT_TRUE(anim->Play());
  // One second at half speed is 0.5 s of clip time, so x is 5.
  RunFrames(60);
  EXPECT_EQ(anim->GetClipCount(), 1);
  EXPECT_NEAR(x(), 5, 1e-3f);

  auto* still = NewObject("still")->AddComponent<Animation>();
  // Has to be set before the object's first frame, since that is when a default clip starts.
  still->playAutomatically = false;
  still->clip = spin;
  RunFrames(2);
  EXPECT_FALSE(still->isPlaying());
}

}  // namespace
}  // namespace QV
