/*
 * Checks that a debug button is drawn and clickable in a development build and absent in a release
 * build. The fixture puts a game button under the debug button's rectangle, and a component asks
 * for the debug button from its Update, counting the clicks reported there. Both tests press the
 * same screen point and read the two counters, which tell who received the press. The order
 * matters: build flag, installation, one frame so that the button has been asked for, then press
 * and release in separate frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/input/input_system.h"
#include "platform/render/render_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/debug_buttons.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace QV::Testing {

namespace {
const Rect kSkipRect{40, 1700, 400, 120};  // screen points, top left corner first

class SkipCaller : public Component {
 public:
  int clicks = 0;
  void Update() override {
    if (DebugButtons::Button("Skip level", kSkipRect)) ++clicks;
  }
};
}  // namespace

class DebugButtonsTest : public RenderTest {
 protected:
  DebugButtonsTest() {
    renderer->SetDrawEveryFrame(true);
    input = std::make_unique<InputSystem>(*engine, renderer.get());
    input->SetPollEvents(false);
    // A game button under the debug button: it must not see the press.
    GameObject* canvas = NewObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* b = NewObject("under", &canvas->transform());
    // Anchors and pivot sit at the bottom left, where y counts up. The debug rectangle ends at
    // 1700 + 120 = 1820 from the top, so its lower edge is 1920 - 1820 = 100 from the bottom.
    RectTransform::Of(*b).Set({0, 0}, {0, 0}, {0, 0}, {40, 1920 - 1820}, {400, 120});
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick().Subscribe([this] { ++underClicks; });
    caller = NewObject("caller")->AddComponent<SkipCaller>();
  }
  ~DebugButtonsTest() override {
    // The installation and the build flag are static state. The release test expects Install to
    // fail, so neither may carry over from the test before.
    DebugButtons::Uninstall();
    Application::SetDebugBuild(false);
    input.reset();
  }
  // A frame run through the engine (so Update asks for the button), as drawn.
  PixelImage RunAndCapture() {
    // The request goes in before the frame it is to capture, and the wait lets the file be written
    // before it is read.
    renderer->RequestScreenshot(dir.File("frame.png"));
    RunFrames(1);
    renderer->WaitForScreenshots();
    auto img = PixelImage::LoadPng(dir.File("frame.png"));
    return img ? *img : PixelImage{};
  }
  TempDir dir;
  std::unique_ptr<InputSystem> input;
  SkipCaller* caller;
  int underClicks = 0;
};

TEST_F(DebugButtonsTest, ADevelopmentBuildDrawsTheButtonAndReportsItsClick) {
  Application::SetDebugBuild(true);
  ASSERT_TRUE(DebugButtons::Install(*renderer));
  RunFrames(1);
  EXPECT_TRUE(DebugButtons::Covers({240, 1760}));
  input->PressScreen({240, 1760});
  RunFrames(1);
  input->Release();
  RunFrames(1);  // ImGui sees the release over its button in this frame's overlay
  EXPECT_EQ(caller->clicks, 0);
  RunFrames(1);
  EXPECT_EQ(caller->clicks, 1) << "reported the frame after";
  RunFrames(3);
  EXPECT_EQ(caller->clicks, 1) << "once";
  EXPECT_EQ(underClicks, 0) << "the press stopped at the debug button";
  EXPECT_FALSE(input->primaryHeld());
}

TEST_F(DebugButtonsTest, AReleaseBuildShowsNothingAndClicksReachTheGame) {
  EXPECT_FALSE(DebugButtons::Install(*renderer));
  PixelImage before = RunAndCapture();
  EXPECT_FALSE(DebugButtons::Covers({240, 1760}));
  input->PressScreen({240, 1760});
  RunFrames(1);
  input->Release();
  RunFrames(2);
  EXPECT_EQ(caller->clicks, 0);
  EXPECT_EQ(underClicks, 1);
  Application::SetDebugBuild(true);
  ASSERT_TRUE(DebugButtons::Install(*renderer));
  RunFrames(1);
  PixelImage after = RunAndCapture();
  Vector2 p = renderer->CanvasToPixel(Canvas::ScreenToCanvas({240, 1760}));
  EXPECT_FALSE(Near(before.At(int(p.x), int(p.y)), after.At(int(p.x), int(p.y)))) << "drawn once installed";
}

}  // namespace QV::Testing
