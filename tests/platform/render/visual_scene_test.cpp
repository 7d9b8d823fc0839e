// The visual scene, drawn headless and in a real window (under Xvfb), checked by pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/render_fixture.h"
#include "platform/render/visual_scene.h"

namespace QV::Testing {

using VisualSceneTest = RenderTest;

TEST_F(VisualSceneTest, HeadlessScreenshotShowsTheScene) {
  BuildVisualScene(scene());
  std::filesystem::remove("visual_scene.png");
  renderer->SetDrawEveryFrame(false);
  RunFrames(2);
  EXPECT_EQ(renderer->stats().framesDrawn, 0) << "headless frames without a screenshot draw nothing";
  renderer->RequestScreenshot("visual_scene.png");
  RunFrames(1);
  renderer->WaitForScreenshots();
  EXPECT_TRUE(log.Contains("Screenshot :: visual_scene.png :: frame 3"));
  auto img = PixelImage::LoadPng("visual_scene.png");
  ASSERT_TRUE(img);
  CheckVisualScene(*img, 0.06f);
}

// Run in a child process under xvfb-run, so the picture comes through the x11 window path:
// once through SDL's GL renderer, once as a window draws by itself there: on the CPU, by
// the canvas, since Xvfb's GL can only rasterise in software.
TEST_F(EngineTest, VisualSceneInAWindow) {
  if (const char* child = std::getenv("PZ_WINDOW_CHILD")) {
    Resources::SetRoot(RenderDataDir());
    Sprites::ClearCache();
    RenderSettings s;
    bool gpu = std::string_view(child) == "gpu";
    s.raster = gpu ? RenderSettings::Raster::Gpu : RenderSettings::Raster::Auto;
    RenderSystem window(*engine, s);
    ASSERT_TRUE(window.ok()) << window.error();
    EXPECT_EQ(log.Contains("Render :: x11 :: canvas :: 540x960"), !gpu);
    BuildVisualScene(scene());
    RunFrames(2);
    window.RequestScreenshot(std::string("visual_scene_window_") + child + ".png");
    RunFrames(1);
    // Through the GL renderer too: the still backdrop, and turned sprites drawn as their
    // hulls, give what plain drawing gives. The square turns under the still circle.
    Transform& square = scene().Find("square")->transform();
    auto frame = [&](int i) {
      square.SetLocalRotationZ(7.0f * float(i));
      window.DrawFrame();
      auto img = window.ReadPixels();
      window.Present();
      return img ? *img : PixelImage{};
    };
    PixelImage composed;
    for (int i = 0; i < 12; ++i) composed = frame(i);
    EXPECT_EQ(window.stats().stillSprites, 2);
    window.SetComposeStill(false);
    PixelImage direct = frame(11);
    EXPECT_TRUE(composed.rgba == direct.rgba) << "the backdrop changed the picture";
    // A large turning disc above them hides the backdrop inside it: the copy leaves that
    // part out, and the picture is the plain one still.
    GameObject* disc = scene().CreateObject("disc");
    disc->transform().SetPosition({0, -1.0f, 0});
    disc->transform().SetLocalScale({3.5f, 3.5f, 1});
    auto* r = disc->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprites::Load("sprites/circle_blue"));
    r->sortingOrder = 2;
    window.SetComposeStill(true);
    for (int i = 0; i < 12; ++i) {
      disc->transform().SetLocalRotationZ(5.0f * float(i));
      composed = frame(i);
    }
    // Only GL pays for the copy there; on the CPU it is a row copy, cheaper than cutting.
    if (gpu) {
      EXPECT_GT(window.stats().backdropHidden, 0) << "no part of the backdrop was left out";
    }
    window.SetComposeStill(false);
    direct = frame(11);
    EXPECT_TRUE(composed.rgba == direct.rgba) << "leaving the hidden backdrop out changed the picture";
    return;
  }
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  for (std::string child : {"gpu", "auto"}) {
    SCOPED_TRACE(child);
    std::string png = "visual_scene_window_" + child + ".png", log = "visual_scene_window_" + child + ".log";
    std::filesystem::remove(png);
    // The x11 video driver and the GL driver it loads keep allocations past exit: no leak
    // report for the child (the headless test covers our own code with it).
    std::string cmd = "xvfb-run -a -s \"-screen 0 1080x1920x24\" env PZ_WINDOW_CHILD=" + child +
                      " SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 " +
                      std::filesystem::read_symlink("/proc/self/exe").string() +
                      " --gtest_filter=EngineTest.VisualSceneInAWindow > " + log + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << log;
    auto img = PixelImage::LoadPng(png);
    ASSERT_TRUE(img);
    CheckVisualScene(*img, 0.1f);
  }
}

}  // namespace QV::Testing
