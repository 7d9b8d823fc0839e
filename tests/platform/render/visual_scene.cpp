/*
 * Builds one scene that uses sprites, world text, a line and UI together, and checks a 540 x 960
 * picture of it. Positions in BuildVisualScene and pixel coordinates in CheckVisualScene belong
 * together: moving an object means working out its samples again. World units map to 96 pixels
 * with the origin at (270, 480), and canvas units map to half a pixel. Flat areas are checked at
 * single pixels, while text is checked by counting pixels of its colour in a rectangle.
 */
#include "platform/render/visual_scene.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace QV::Testing {

namespace {

GameObject* SpriteAt(Scene& s, const char* name, const char* path, Vector3 at, int order) {
  GameObject* go = s.CreateObject(name);
  go->transform().SetPosition(at);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(Sprites::Load(path));
  r->sortingOrder = order;
  return go;
}

// Makes the object under its parent and hands back its RectTransform, ready for Set.
RectTransform& UiObject(Scene& s, const char* name, Transform* parent) {
  return RectTransform::Of(*s.CreateObject(name, parent));
}

}  // namespace

// Other tests look up "square", "star" and "counter" by name, and one counts the still sprites, so
// renaming or adding objects here affects them too.
void BuildVisualScene(Scene& s) {
  GameObject* cam = s.CreateObject("Main Camera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>()->backgroundColor = {0.12f, 0.1f, 0.1f, 1};

  // The circle is drawn later by order although it was made first.
  SpriteAt(s, "circle", "sprites/circle_blue", {-1.0f, 2.0f, 0}, 1);
  SpriteAt(s, "square", "sprites/square_red", {-1.5f, 2.0f, 0}, 0);
  GameObject* star = SpriteAt(s, "star", "sprites/star", {1.5f, 2.0f, 0}, 0);
  star->transform().SetLocalRotationZ(30);
  star->transform().SetLocalScale({1.5f, 1.5f, 1});
  star->GetComponent<SpriteRenderer>()->SetColor({1, 1, 1, 0.5f});

  GameObject* counter = s.CreateObject("counter");
  counter->transform().SetPosition({0, 0.8f, 0});
  auto* text = counter->AddComponent<TextMesh>();
  text->SetText("3/12");
  text->characterSize = 0.6f;

  GameObject* trace = s.CreateObject("trace");
  auto* line = trace->AddComponent<LineRenderer>();
  line->SetPositionCount(4);
  Vector3 pts[4] = {{-2, -0.5f, 0}, {-0.5f, 0.2f, 0}, {1, -0.5f, 0}, {2.2f, 0.2f, 0}};
  for (int i = 0; i < 4; ++i) line->SetPosition(i, pts[i]);
  // 0.15 units are about 14 pixels, wide enough for a sample at the middle to miss the soft edges.
  line->width = 0.15f;
  line->color = {0.1f, 0.9f, 0.2f, 1};

  GameObject* canvasGo = s.CreateObject("Canvas");
  canvasGo->AddComponent<Canvas>();
  Transform* root = &canvasGo->transform();

  RectTransform& frame = UiObject(s, "bar frame", root);
  // Hangs 110 units below the top centre of the 1080-wide canvas, so it covers canvas x 130 to 950
  // and, in the picture, x 65 to 475 and y 55 to 105.
  frame.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -110}, {820, 100});
  frame.gameObject()->AddComponent<Image>()->SetColor({0.3f, 0.3f, 0.3f, 1});
  RectTransform& bar = UiObject(s, "bar", &frame.transform());
  // Stretched over the frame and 20 units smaller each way, which leaves a border of 10 and a bar
  // 800 units wide.
  bar.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  auto* fill = bar.gameObject()->AddComponent<Image>();
  fill->SetSprite(Sprites::Load("sprites/bar"));
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  // 60% of 800 is 480 units, so the fill ends at canvas x 620, pixel 310.
  fill->SetFillAmount(0.6f);

  RectTransform& button = UiObject(s, "PlayButton", root);
  // Stands 200 units above the bottom centre, which is x 190 to 350 and y 800 to 860 in the
  // picture.
  button.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {320, 120});
  button.gameObject()->AddComponent<Image>()->SetSprite(Sprites::Load("sprites/button"));
  button.gameObject()->AddComponent<Button>();
  RectTransform& caption = UiObject(s, "caption", &button.transform());
  // Anchored to all four corners with no extra size, so the caption's area is exactly the
  // button's.
  caption.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* play = caption.gameObject()->AddComponent<Text>();
  play->SetText("PLAY");
  play->fontSize = 48;
  play->bold = true;

  RectTransform& label = UiObject(s, "LevelLabel", root);
  // Centred 300 units below the middle, so it covers x 45 to 495 and y 580 to 680 in the picture.
  // Its two lines meet at about y 630, where the counts below are split.
  label.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {900, 200});
  auto* rich = label.gameObject()->AddComponent<Text>();
  rich->SetText("LEVEL <color=#DD1E16>7</color>\n<size=56><b>BOSS</b></size>");
  rich->fontSize = 64;
}

void CheckVisualScene(const PixelImage& img, float tol) {
  // A failed ASSERT leaves this function, so no pixel is sampled from a picture of the wrong size.
  // It does not stop the calling test.
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  auto expect = [&](int x, int y, Color want, const char* what) {
    Color got = img.At(x, y);
    EXPECT_TRUE(Near(got, want, tol)) << what << " at " << x << "," << y << ": got " << got.r << " " << got.g << " "
                                      << got.b;
  };
  Color bg{0.12f, 0.1f, 0.1f};
  expect(5, 5, bg, "background");
  // 96 px per world unit: the square spans x 78..174, the circle's centre is at x 174.
  expect(100, 288, {0xE0 / 255.f, 0x20 / 255.f, 0x20 / 255.f}, "red square");
  // 24 pixels left of the circle's centre and still inside the square, so the sorting order
  // decides which colour shows.
  expect(150, 288, {0x20 / 255.f, 0x50 / 255.f, 0xE0 / 255.f}, "blue circle over the square");
  // The star, half transparent over the background, at its centre.
  Color starMix = Color::Lerp(bg, {0xF0 / 255.f, 0xC0 / 255.f, 0x20 / 255.f}, 0.5f);
  expect(414, 288, starMix, "half-transparent star");
  // Middle of the line's first segment, (-1.25, -0.15) in the world.
  expect(150, 494, {0.1f, 0.9f, 0.2f}, "line");
  // Bar: frame from canvas x 130, fill from 140 up to 60% of 800 units; half scale.
  expect(90, 80, {0x30 / 255.f, 0xB0 / 255.f, 0x50 / 255.f}, "filled part of the bar");
  // Right of the fill's end at 310 but within the frame, so its grey has to show through.
  expect(400, 80, {0.3f, 0.3f, 0.3f}, "empty part of the bar");
  // Near the button's left edge, clear of the centred caption.
  expect(215, 830, {0xF0 / 255.f, 0x70 / 255.f, 0x20 / 255.f}, "button");

  // Counts matching pixels with the right and bottom bounds left out, and can report their mean x.
  // With no match the mean is 0, which avoids a division by zero.
  auto count = [&](int x0, int y0, int x1, int y1, auto pred, float* meanX = nullptr) {
    int n = 0;
    double sx = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pred(img.At(x, y))) {
          ++n;
          sx += x;
        }
    if (meanX) *meanX = n ? float(sx / n) : 0;
    return n;
  };
  // The thresholds are loose because smoothed glyph edges mix with the background; pixels that are
  // mostly background are not counted.
  auto white = [](Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; };
  auto red = [](Color c) { return c.r > 0.7f && c.g < 0.3f && c.b < 0.3f; };
  // World text "3/12" around (0, 0.8): pixel (270, 403).
  EXPECT_GT(count(200, 370, 340, 436, white), 60) << "world text";
  // Button caption, white on orange.
  EXPECT_GT(count(230, 810, 310, 850, white), 40) << "button caption";
  // Rich text: "LEVEL 7" with a red 7 at the end of the first line, "BOSS" below.
  float whiteX = 0, redX = 0;
  int whites = count(45, 560, 495, 630, white, &whiteX);
  int reds = count(45, 560, 495, 630, red, &redX);
  EXPECT_GT(whites, 100) << "rich text, white part";
  EXPECT_GT(reds, 20) << "rich text, red part";
  // Compares the mean x of both colours in the first line. The 7 ends that line, so its centre
  // must lie right of the white word's.
  EXPECT_GT(redX, whiteX) << "the red run follows the white one";
  EXPECT_GT(count(45, 630, 495, 700, white), 100) << "second line";
}

}  // namespace QV::Testing
