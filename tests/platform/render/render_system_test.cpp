/*
 * Drives a headless RenderSystem and judges it by what comes out: pixels read back, PNG files, log
 * lines and counters of the pictures it made. Draw() from the fixture renders at once and returns
 * the image, while RunFrames lets the engine run whole frames, which is the path that serves
 * screenshots. Tests that need other settings replace the fixture's renderer with their own.
 * Screenshot files are written apart from the frame, so a test waits for the writer or closes the
 * renderer before it opens one.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/visual_scene.h"

namespace QV::Testing {

namespace {
// The fill colours expected of square_red and circle_blue. Near compares red, green and blue and
// ignores alpha.
const Color kRed{0xE0 / 255.f, 0x20 / 255.f, 0x20 / 255.f};
const Color kBlue{0x20 / 255.f, 0x50 / 255.f, 0xE0 / 255.f};
}  // namespace

using RenderSystemTest = RenderTest;

TEST_F(RenderSystemTest, DrawOrderIsLayerThenOrderThenDepthThenHierarchy) {
  struct Side { int layer, order; float z; };
  struct Case { Side red, blue; Color top; const char* why; };
  const Case cases[] = {
      {{1, 0, 0}, {0, 9, 0}, kRed, "a higher layer wins over a higher order"},
      {{0, 2, 0}, {0, 1, 0}, kRed, "a higher order wins"},
      {{0, 0, 0}, {0, 0, 1}, kRed, "larger z is farther, drawn first"},
      {{0, 0, 0}, {0, 0, 0}, kBlue, "ties go to the later object"},
  };
  // The sprites overlap at the sampled point, so the colour found there tells which one was drawn
  // last.
  for (const auto& c : cases) {
    auto make = [&](const char* path, Side s) {
      GameObject* go = NewObject(path);
      go->transform().SetPosition({0, 0, s.z});
      auto* r = go->AddComponent<SpriteRenderer>();
      r->SetSprite(Sprites::Load(path));
      r->sortingLayer = s.layer;
      r->sortingOrder = s.order;
      return go;
    };
    // Red is made first. With equal layer, order and depth, blue is therefore the later object and
    // has to end up on top.
    GameObject* red = make("sprites/square_red", c.red);
    GameObject* blue = make("sprites/circle_blue", c.blue);
    PixelImage img = Draw();
    Vector2 mid = WorldPixel({0.2f, 0});  // inside both, off the circle's ring
    EXPECT_TRUE(Near(img.At(int(mid.x), int(mid.y)), c.top)) << c.why;
    // Both objects go before the next case, or their sprites would still cover the sampled point.
    DestroyImmediate(red);
    DestroyImmediate(blue);
  }
}

TEST_F(RenderSystemTest, HiddenSpritesAreNotDrawn) {
  GameObject* parent = NewObject("parent");
  GameObject* go = NewObject("square", &parent->transform());
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(Sprites::Load("sprites/square_red"));
  Vector2 mid = WorldPixel({0, 0});
  auto shown = [&] { return Near(Draw().At(int(mid.x), int(mid.y)), kRed); };
  EXPECT_TRUE(shown());
  r->SetEnabled(false);
  EXPECT_FALSE(shown()) << "disabled renderer";
  // Each way of hiding is undone before the next one is tried, so a failure points to a single
  // cause.
  r->SetEnabled(true);
  parent->SetActive(false);
  EXPECT_FALSE(shown()) << "inactive parent";
  parent->SetActive(true);
  r->SetColor({1, 1, 1, 0});
  EXPECT_FALSE(shown()) << "alpha 0";
}

TEST_F(RenderSystemTest, SteadyFramesRasteriseNothing) {
  BuildVisualScene(scene());
  // Drawing is forced because a skipped frame would leave the counters unchanged and prove
  // nothing.
  renderer->SetDrawEveryFrame(true);
  RunFrames(1);
  // The counters are running totals, so the first frame's values serve as the baseline. Both must
  // be above zero, or the later equality checks would hold for a scene that drew nothing.
  auto svg = renderer->stats().svgRasterised, text = renderer->stats().textRendered;
  EXPECT_GT(svg, 0);
  EXPECT_GT(text, 0);
  RunFrames(10);
  EXPECT_EQ(renderer->stats().svgRasterised, svg);
  EXPECT_EQ(renderer->stats().textRendered, text);
  scene().Find("counter")->GetComponent<TextMesh>()->SetText("4/12");
  RunFrames(5);
  EXPECT_EQ(renderer->stats().textRendered, text + 1) << "a new text renders once";
  EXPECT_EQ(renderer->stats().svgRasterised, svg);
}

TEST_F(RenderSystemTest, AScaleAnimationReusesSizeStepsThenSettlesOnItsSize) {
  GameObject* go = NewObject();
  go->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Load("sprites/star"));
  renderer->SetDrawEveryFrame(true);
  RunFrames(1);
  auto before = renderer->stats().svgRasterised;
  for (int i = 1; i <= 60; ++i) {  // grows by 2% a frame, a new pixel size every frame
    // The scale is computed from i and not multiplied up, so it runs exactly from 1.02 to 2.2 over
    // the 60 frames.
    go->transform().SetLocalScale(Vector3::one() * (1 + 0.02f * float(i)));
    RunFrames(1);
  }
  auto animated = renderer->stats().svgRasterised - before;
  EXPECT_LE(animated, 6) << "size steps, not one raster per frame";
  RunFrames(3);  // held still: its own size once
  auto settled = renderer->stats().svgRasterised;
  // One more raster than the animation made: the size steps served while the star grew, and its
  // final size is made once it stops changing.
  EXPECT_EQ(settled, before + animated + 1);
  RunFrames(10);
  EXPECT_EQ(renderer->stats().svgRasterised, settled);
}

TEST_F(RenderSystemTest, LateSpritesNeverStallAFrameNorBlinkAndAScreenshotWaitsForThem) {
  RenderSettings s;
  s.headless = true;
  s.lateSprites = true;
  // The old renderer is destroyed first. Assigning the new one directly would build it while the
  // old one was still alive on the same engine.
  renderer.reset();
  renderer = std::make_unique<RenderSystem>(*engine, s);
  GameObject* go = NewObject("square");
  go->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Load("sprites/square_red"));
  Vector2 mid = WorldPixel({0, 0});
  auto shown = [&](Vector2 at, Color c) { return Near(Draw().At(int(at.x), int(at.y)), c); };
  bool drawn = false;
  // The assignment inside the condition ends the loop at the first red frame. Otherwise it gives
  // up after 2000 tries with a pause of 1 ms between them, so a picture that never arrives fails
  // the test instead of hanging it.
  for (int i = 0; i < 2000 && !(drawn = shown(mid, kRed)); ++i) SDL_Delay(1);
  EXPECT_TRUE(drawn) << "drawn from a frame after it is made";
  // Each new size is drawn from one it had until its own is made.
  for (int i = 1; i <= 20; ++i) {
    // The scale goes from 1.05 to 2.0 with no pause between sizes. The square covers the sampled
    // centre at every one of them, so a frame without red there is a blink.
    go->transform().SetLocalScale(Vector3::one() * (1 + 0.05f * float(i)));
    EXPECT_TRUE(shown(mid, kRed)) << "frame " << i;
  }
  TempDir dir;
  // The circle is made right before the request, so no earlier frame can have had its picture
  // ready.
  GameObject* circle = NewObject("circle");
  circle->transform().SetPosition({1.5f, 3, 0});
  circle->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Load("sprites/circle_blue"));
  renderer->RequestScreenshot(dir.File("shot.png"));
  RunFrames(1);
  renderer->WaitForScreenshots();
  auto img = PixelImage::LoadPng(dir.File("shot.png"));
  ASSERT_TRUE(img);
  Vector2 c = WorldPixel({1.7f, 3});
  EXPECT_TRUE(Near(img->At(int(c.x), int(c.y)), kBlue)) << "a screenshot shows every picture of its frame";
}

TEST_F(RenderSystemTest, PicturesMadeWhileFramesGoUndrawnAreTheOnesTheScreenshotDraws) {
  // The scene is registered with the engine, not the renderer, so both runs below load the same
  // one although the renderer is replaced between them.
  engine->RegisterScene(1, "VISUAL", [](Scene& sc) { BuildVisualScene(sc); });
  TempDir dir;
  // Runs the whole sequence with a fresh renderer, with pictures prepared at scene load or not,
  // and returns the screenshot's pixels. The result is empty if the file can't be loaded.
  auto shot = [&](bool prepare, const std::string& name) {
    RenderSettings s;
    s.headless = true;
    s.drawEveryFrame = false;
    s.prepareOnSceneLoad = prepare;
    renderer.reset();
    renderer = std::make_unique<RenderSystem>(*engine, s);
    engine->LoadScene(1);
    RunFrames(3);
    // The star grows after the pictures were asked for: the screenshot draws another size.
    scene().Find("star")->transform().SetLocalScale({1.8f, 1.8f, 1});
    RunFrames(2);
    renderer->RequestScreenshot(dir.File(name));
    RunFrames(1);
    renderer->WaitForScreenshots();
    auto img = PixelImage::LoadPng(dir.File(name));
    return img ? img->rgba : std::vector<uint8_t>{};
  };
  auto drawnThen = shot(false, "then.png");
  // Without this, two failed screenshots would both be empty and compare as equal.
  ASSERT_FALSE(drawnThen.empty());
  EXPECT_TRUE(shot(true, "ahead.png") == drawnThen);
}

TEST_F(RenderSystemTest, ScreenshotIsWrittenAfterTheFrameIsDrawn) {
  TempDir dir;
  std::string file = dir.File("shot.png");
  renderer->RequestScreenshot(file);
  EXPECT_TRUE(renderer->screenshotPending());
  renderer->SetDrawEveryFrame(false);  // a screenshot frame draws anyway
  RunFrames(1);
  // The request stops being pending once its frame has run. The file may still be on its way to
  // disk, hence the wait that follows.
  EXPECT_FALSE(renderer->screenshotPending());
  renderer->WaitForScreenshots();
  EXPECT_FALSE(std::filesystem::exists(file + ".part")) << "written under a temporary name, then renamed";
  auto img = PixelImage::LoadPng(file);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 540);
  EXPECT_EQ(img->height, 960);
  // The parent folders don't exist, so the write has to fail, and the failure has to reach the
  // log.
  std::string bad = dir.File("no/such/dir/shot.png");
  renderer->RequestScreenshot(bad);
  RunFrames(1);
  renderer->WaitForScreenshots();
  bool logged = false;
  // A match at position 0 makes this a prefix test, so whatever follows "cannot write" in the line
  // is left free.
  for (auto& l : log.lines()) logged = logged || l.rfind("Screenshot :: " + bad + " :: cannot write", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST_F(RenderSystemTest, ScreenshotsQueuedForTheWriterAreWholeOnceTheRendererCloses) {
  TempDir dir;
  renderer->SetDrawEveryFrame(false);
  // More frames than the writer queues, so a frame has to wait for it too.
  for (int i = 0; i < 4; ++i) {
    renderer->RequestScreenshot(dir.File("shot" + std::to_string(i) + ".png"));
    RunFrames(1);
  }
  // No wait for the writer here: closing the renderer has to finish the queued files by itself.
  renderer.reset();
  for (int i = 0; i < 4; ++i) {
    std::string file = dir.File("shot" + std::to_string(i) + ".png");
    auto img = PixelImage::LoadPng(file);
    ASSERT_TRUE(img) << file;
    EXPECT_EQ(img->width, 540);
    // Log frame numbers start at 1, so shot0.png belongs to frame 1 and shot3.png to frame 4.
    EXPECT_TRUE(log.Contains("Screenshot :: " + file + " :: frame " + std::to_string(i + 1)));
  }
}

TEST_F(RenderSystemTest, TheStillBackdropLooksLikeDrawingEverySprite) {
  BuildVisualScene(scene());
  // Below it all, a sprite that draws nothing and a still, half-clear one under the meeting.
  auto below = [&](const char* name, const char* path, float alpha, int order) {
    GameObject* go = NewObject(name);
    go->transform().SetPosition({-1.25f, 2.0f, 0});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprites::Load(path));
    r->SetColor({1, 1, 1, alpha});
    r->sortingOrder = order;
  };
  below("ghost", "sprites/square_red", 0, -3);
  below("veil", "sprites/star", 0.5f, -2);
  // The square turns under the still circle, so the circle is drawn again where they meet;
  // half clear, it shows whether the veil below it is drawn once.
  GameObject* squareObject = scene().Find("square");
  squareObject->GetComponent<SpriteRenderer>()->SetColor({1, 1, 1, 0.5f});
  Transform& square = squareObject->transform();
  auto frame = [&](int i) {
    // The angle depends on i alone, so calling with the same i gives the same picture again.
    square.SetLocalRotationZ(7.0f * float(i));
    return Draw();
  };
  PixelImage composed;
  for (int i = 0; i < 24; ++i) composed = frame(i);
  // The ghost has alpha 0 and the square keeps turning, so neither counts as a still sprite.
  EXPECT_EQ(renderer->stats().stillSprites, 3) << "the veil, the circle and the star come from the backdrop";
  renderer->SetComposeStill(false);
  // Frame 23 was the last one composed, at 7 * 23 = 161 degrees. Repeating it gives both images
  // the same scene, and the backdrop is the one thing that differs.
  PixelImage direct = frame(23);
  EXPECT_EQ(renderer->stats().stillSprites, 0);
  ASSERT_EQ(composed.rgba.size(), direct.rgba.size());
  EXPECT_TRUE(composed.rgba == direct.rgba) << "the same pixels with the backdrop and without";
}

TEST_F(RenderSystemTest, AWindowResizedToAnotherShapeIsLetterboxed) {
  SDL_SetWindowSize(renderer->sdlWindow(), 1000, 1000);
  SDL_Event ev;
  // Empties the event queue after the resize, before the viewport is read.
  while (SDL_PollEvent(&ev)) {
  }
  auto v = renderer->viewport();
  EXPECT_EQ(v.h, 1000);
  // The design shape is 540 x 960, so at height 1000 the width is 1000 * 540 / 960 = 562.5,
  // rounded up to 563. The rest is split into bars, with integer division putting the left edge at
  // 218.
  EXPECT_EQ(v.w, 563);
  EXPECT_EQ(v.x, (1000 - 563) / 2);
  EXPECT_EQ(v.y, 0);
  PixelImage img = Draw();
  // Column 100 lies left of the viewport's edge at 218, and column 500 lies inside it.
  EXPECT_TRUE(Near(img.At(100, 500), Color::black())) << "bar";
  EXPECT_TRUE(Near(img.At(500, 500), {0.12f, 0.1f, 0.1f})) << "background";
  // Window points map onto the design canvas through the bars.
  Vector2 tl = renderer->WindowToScreenPoint({float(v.x), 0});
  Vector2 br = renderer->WindowToScreenPoint({float(v.x + v.w), 1000});
  EXPECT_NEAR(tl.x, 0, 1e-3);
  EXPECT_NEAR(tl.y, 0, 1e-3);
  EXPECT_NEAR(br.x, 1080, 1e-3);
  EXPECT_NEAR(br.y, 1920, 1e-3);
  Vector2 back = renderer->ScreenPointToWindow({540, 960});
  // The viewport's centre is 218 + 281.5 = 499.5 because of the rounding, so half a pixel of error
  // is allowed for across but not down.
  EXPECT_NEAR(back.x, 500, 0.6);
  EXPECT_NEAR(back.y, 500, 1e-3);
}

}  // namespace QV::Testing
