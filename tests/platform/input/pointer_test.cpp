// Presses reaching the right collider, or the UI element above it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/fixture.h"

namespace QV::Testing {

namespace {
class PressRecorder : public Component {
 public:
  int downs = 0, ups = 0;
  // Frames count from 1 here, so -1 means no press has arrived yet.
  int64_t downFrame = -1;
  void OnPointerDown() override {
    ++downs;
    downFrame = Time::frameCount();
  }
  void OnPointerUp() override { ++ups; }
};
}  // namespace

// The physics world and the input system are built on the engine of the base class, which exists
// before these members and is destroyed after them.
class PointerTest : public EngineTest {
 protected:
  PointerTest() : physics(*engine), input(*engine) {}
  // A 1 x 1 box collider at `at` with a recorder; no camera: 10 units high at the origin.
  PressRecorder* Pressable(const char* name, Vector2 at) {
    GameObject* go = NewObject(name);
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider2D>();
    return go->AddComponent<PressRecorder>();
  }
  // A 300-unit UI element over a world point (192 canvas units a world unit).
  GameObject* UiOver(Vector2 world, const char* name) {
    // Made on first use and shared by the elements of a test. Whoever destroys the canvas must
    // also null the pointer, or the next element would be parented to a dead object.
    if (!canvas) {
      canvas = NewObject("Canvas");
      canvas->AddComponent<Canvas>();
    }
    GameObject* go = NewObject(name, &canvas->transform());
    // World (0, 0) maps to (540, 960) and world (2, 3) to (924, 1536). The 300 units span about
    // 1.56 world units, more than the 1 x 1 box beneath.
    RectTransform::Of(*go).Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {540 + world.x * 192, 960 + world.y * 192}, {300, 300});
    return go;
  }
  Button* ButtonOver(Vector2 world, const char* name = "button") {
    GameObject* go = UiOver(world, name);
    go->AddComponent<Image>();
    auto* b = go->AddComponent<Button>();
    b->onClick().Subscribe([this] { ++clicks; });
    return b;
  }
  PhysicsWorld physics;
  InputSystem input;
  GameObject* canvas = nullptr;
  int clicks = 0;
};

TEST_F(PointerTest, APressReachesTheTopmostColliderAndItsReleaseTheSameObject) {
  PressRecorder* below = Pressable("below", {0, 0});
  PressRecorder* top = Pressable("top", {0.4f, 0});  // enabled later: on top where they overlap
  PressRecorder* second = top->gameObject()->AddComponent<PressRecorder>();
  // The flag is cleared on the component alone; the object stays active and keeps taking presses.
  PressRecorder* off = top->gameObject()->AddComponent<PressRecorder>();
  off->SetEnabled(false);
  // The boxes cover x from -0.5 to 0.5 and from -0.1 to 0.9, so 0.2 lies in both, while the later
  // press at -0.3 lies in the lower one only.
  input.Press({0.2f, 0});
  RunFrames(1);
  EXPECT_EQ(top->downs, 1);
  EXPECT_EQ(second->downs, 1) << "every component of the object";
  EXPECT_EQ(off->downs, 1) << "disabled ones too: they decide themselves";
  EXPECT_EQ(below->downs, 0);
  EXPECT_EQ(top->downFrame, 1) << "in the events step of the frame";
  EXPECT_EQ(input.pressedObject(), top->gameObject());
  input.Move({-2, 3});
  input.Release();  // far away from it: still its release
  RunFrames(1);
  EXPECT_EQ(top->ups, 1);
  EXPECT_EQ(below->ups, 0);
  input.Press({-0.3f, 0});
  // Press and release are queued before a frame runs, and both are delivered in that one frame, in
  // order.
  input.Release();
  RunFrames(1);
  EXPECT_EQ(below->downs, 1);
  EXPECT_EQ(below->ups, 1);
  input.Press({3, -3});  // nothing there
  RunFrames(1);
  EXPECT_EQ(input.pressedObject(), nullptr);
}

TEST_F(PointerTest, TheUiAboveTakesThePressFirst) {
  // worldSees says whether the slingshot behind the element should get the press and its release;
  // clicks is what the button should count.
  struct Case { const char* what; bool interactable, active, label; bool worldSees; int clicks; };
  const Case cases[] = {
      {"an interactable button clicks", true, true, false, false, 1},
      {"a non-interactable button still shields the world", false, true, false, false, 0},
      {"an inactive panel lets the press through", true, false, false, true, 0},
      {"a label lets the press through", true, true, true, true, 0},
  };
  for (const auto& c : cases) {
    PressRecorder* slingshot = Pressable("slingshot", {0, -3});
    GameObject* over;
    if (c.label) {
      over = UiOver({0, -3}, "label");
      // The label has a Text but no Image or Button, and that alone does not hold the press back.
      over->AddComponent<Text>()->SetText("3/12");
    } else {
      Button* b = ButtonOver({0, -3});
      b->SetInteractable(c.interactable);
      over = b->gameObject();
    }
    // Switches off the element itself, not the canvas, just before the press.
    over->SetActive(c.active);
    clicks = 0;
    input.Press({0, -3});
    RunFrames(1);
    EXPECT_TRUE(Input::GetPrimaryPointerHeld()) << c.what << ": held, wherever it is";
    input.Release();
    RunFrames(1);
    EXPECT_EQ(slingshot->downs, c.worldSees ? 1 : 0) << c.what;
    EXPECT_EQ(slingshot->ups, c.worldSees ? 1 : 0) << c.what;
    EXPECT_EQ(clicks, c.clicks) << c.what;
    // Removed at once because the next case builds a slingshot at the same spot without a frame in
    // between, and a leftover would compete for the press. Destroying the canvas takes its element
    // along.
    DestroyImmediate(slingshot->gameObject());
    DestroyImmediate(canvas);
    canvas = nullptr;
  }
}

TEST_F(PointerTest, PrimaryPointerHeldFromPressToRelease) {
  EXPECT_FALSE(Input::GetPrimaryPointerHeld());
  input.PressScreen({100, 100});  // on nothing at all
  RunFrames(1);
  EXPECT_TRUE(Input::GetPrimaryPointerHeld());
  RunFrames(5);
  EXPECT_TRUE(Input::GetPrimaryPointerHeld());
  EXPECT_EQ(Input::pointerScreenPosition(), (Vector2{100, 100}));
  input.Release();
  RunFrames(1);
  EXPECT_FALSE(Input::GetPrimaryPointerHeld());
  // The tap's release takes effect one frame after its press, so code that polls the held state
  // gets one frame to see it.
  input.Tap({0, 0});
  RunFrames(1);
  EXPECT_TRUE(Input::GetPrimaryPointerHeld()) << "a tap holds for its frame";
  RunFrames(1);
  EXPECT_FALSE(Input::GetPrimaryPointerHeld());
}

TEST_F(PointerTest, IgnoredLayersAndNamedObjects) {
  PressRecorder* piece = Pressable("piece", {0, 0});
  piece->gameObject()->SetLayer(8);
  PressRecorder* sling = Pressable("Slingshot", {0, -3});
  // The mask has one bit per layer, so bit 8 covers the layer given to the piece. The press right
  // on its collider then finds nothing.
  input.SetIgnoredLayers(1u << 8);
  input.Press({0, 0});
  input.Release();
  RunFrames(1);
  EXPECT_EQ(piece->downs, 0);
  input.PressObject("Slingshot");
  input.Release();
  // Placed away from both colliders, so the press by name is what reaches it. The same call serves
  // a collider in the world and an element of the UI.
  ButtonOver({2, 3}, "PlayButton");
  input.PressObject("PlayButton");
  input.Release();
  // An unknown name is logged and dropped. The presses queued before it still arrive in the same
  // frame, one on the sling and one click.
  input.PressObject("Nobody");
  RunFrames(1);
  EXPECT_EQ(sling->downs, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log.Contains("Input :: no active object Nobody"));
}

}  // namespace QV::Testing
