/*
 * Checks animation clips from asset to object: loading curves and defaults from JSON, rejecting
 * bad files with a log line, and writing sampled values into a game object. Loading is tested on
 * the shared test data and on files written to a temporary root. Sampling uses clips built in
 * code, so each expected value can be worked out from the two ends of a line. A clip touches only
 * the properties it has curves for, and the rest of the object must come through unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "animation_data.h"
#include "platform/animation/animation_clip.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "support/fixture.h"

namespace QV {
namespace {

struct AnimationClipTest : Testing::EngineTest {
  AnimationClipTest() { Resources::SetRoot(Testing::TestDataDir()); }
};

TEST_F(AnimationClipTest, LoadsKeyframeAndLinearCurves) {
  auto slide = AnimationClip::Load("animation/slide");
  ASSERT_TRUE(slide);
  EXPECT_EQ(slide->name, "slide") << "the name defaults to the file's";
  EXPECT_FLOAT_EQ(slide->length, 1) << "the length defaults to the last key";
  EXPECT_FALSE(slide->loop);
  ASSERT_EQ(slide->curves.size(), 2u);
  EXPECT_NEAR(slide->curves.at(ClipProperty::PositionX).Evaluate(0.5f), 1.5f, 1e-5f) << "in/out tangents are read";
  EXPECT_NEAR(slide->curves.at(ClipProperty::PositionY).Evaluate(0.25f), 0, 1e-5f);
  EXPECT_NEAR(slide->curves.at(ClipProperty::PositionY).Evaluate(0.75f), 0.5f, 1e-5f);

  auto spin = AnimationClip::Load("animation/spin");
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->name, "Pattern_Spin");
  EXPECT_TRUE(spin->loop);
  EXPECT_FLOAT_EQ(spin->length, 2);
  // Compares the references and not the contents, so a second Load has to return the very same
  // clip.
  EXPECT_EQ(AnimationClip::Load("animation/spin"), spin) << "cached";
}

TEST_F(AnimationClipTest, MissingOrMalformedAssetsLoadAsAbsentWithALogLine) {
  Testing::TempDir root;
  Resources::SetRoot(root.path());
  struct Case { const char* file; const char* text; const char* line; };
  // Each expected line carries its own file name, because the log is searched as a whole and an
  // earlier case must not satisfy a later one. In zero_length the only key is at 0, so the length
  // taken from the last key is 0 and is refused. The last case fails in the JSON parser, before
  // any clip check, so its line comes from Resources.
  const Case cases[] = {
      {"no_curves", R"({"length": 1})", "AnimationClip :: no_curves :: malformed :: curves missing"},
      {"bad_property", R"({"curves": {"colour": [{"t": 0, "v": 1}]}})",
       "AnimationClip :: bad_property :: malformed :: unknown property colour"},
      {"key_without_value", R"({"curves": {"alpha": [{"t": 0}]}})",
       "AnimationClip :: key_without_value :: malformed :: keyframe needs t and v"},
      {"zero_length", R"({"curves": {"alpha": [{"t": 0, "v": 1}]}})",
       "AnimationClip :: zero_length :: malformed :: length must be above 0"},
      {"bad_linear", R"({"curves": {"alpha": {"linear": [[0, 1, 2]]}}})",
       "AnimationClip :: bad_linear :: malformed :: linear point is not [t, v]"},
      {"not_json", "{curves", "Resources :: not_json :: malformed JSON"},
  };
  for (auto& c : cases) {
    std::ofstream(root.File(std::string(c.file) + ".json")) << c.text;
    EXPECT_FALSE(AnimationClip::Load(c.file)) << c.file;
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
  }
  EXPECT_FALSE(AnimationClip::Load("nowhere"));
  EXPECT_TRUE(log.Contains("AnimationClip :: nowhere :: missing"));
}

TEST_F(AnimationClipTest, SamplingWritesOnlyItsPropertiesAndWrapsOrClamps) {
  GameObject* go = NewObject();
  // Distinct starting values for position, scale, rotation and colour let the checks below tell an
  // untouched property from one that was reset to a default.
  go->transform().SetLocalPosition({5, 5, 3});
  go->transform().SetLocalScale({2, 2, 2});
  go->transform().SetLocalRotationZ(30);
  auto* sprite = go->AddComponent<SpriteRenderer>();
  sprite->SetColor({0.2f, 0.4f, 0.6f, 1});
  auto* text = go->AddComponent<TextMesh>();

  AnimationClip clip;
  clip.length = 2;
  clip.curves[ClipProperty::PositionX] = AnimationCurve::Linear(0, 0, 2, 4);
  clip.curves[ClipProperty::Alpha] = AnimationCurve::Linear(0, 1, 2, 0);
  // Halfway through the 2 s clip x is 2 and alpha 0.5. Y and z keep 5 and 3, and the alpha goes to
  // both the sprite and the text.
  clip.SampleInto(*go, 1);
  EXPECT_EQ(go->transform().localPosition(), (Vector3{2, 5, 3}));
  EXPECT_EQ(go->transform().localScale(), (Vector3{2, 2, 2}));
  EXPECT_FLOAT_EQ(go->transform().localRotationZ(), 30);
  EXPECT_EQ(sprite->color(), (Color{0.2f, 0.4f, 0.6f, 0.5f})) << "alpha only; the tint's colour stays";
  EXPECT_FLOAT_EQ(text->color().a, 0.5f);

  clip.SampleInto(*go, 3);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 4) << "a clip that does not loop clamps";
  clip.loop = true;
  // Time 3 on a 2 s loop wraps to 1, which gives x = 2, where the clamped sample above gave the
  // end value 4.
  clip.SampleInto(*go, 3);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 2) << "a looping clip wraps";
  // Negative time wraps from the end: -0.5 becomes 1.5, so x is 3. A plain remainder would stay
  // negative and give the wrong place.
  clip.SampleInto(*go, -0.5f);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 3);

  AnimationClip turn;
  turn.curves[ClipProperty::RotationZ] = AnimationCurve::Linear(0, 0, 1, 90);
  turn.curves[ClipProperty::ScaleY] = AnimationCurve::Constant(0.5f);
  // Only the scale's y changes to 0.5, while x and z keep 2. Rotation is replaced by 45 and not
  // added to the 30 set earlier.
  turn.SampleInto(*go, 0.5f);
  EXPECT_FLOAT_EQ(go->transform().localRotationZ(), 45);
  EXPECT_EQ(go->transform().localScale(), (Vector3{2, 0.5f, 2}));
}

}  // namespace
}  // namespace QV
