// What the canvas draws and what the pointer hits: hierarchy order, panels shown and
// hidden, canvases by sorting order, filled images.
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/render/render_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"

namespace QV::Testing {

namespace {
// kBg is the colour expected where no image is drawn.
const Color kRed{1, 0, 0}, kBlue{0, 0, 1}, kBg{0.12f, 0.1f, 0.1f};
}

// Drawing and hit testing are checked at the same canvas points, so a panel that is visible but
// not hit, or hit but not visible, makes a test fail.
class CanvasTest : public RenderTest {
 protected:
  GameObject* NewCanvas(int order = 0) {
    GameObject* go = NewObject("Canvas");
    go->AddComponent<Canvas>()->sortingOrder = order;
    return go;
  }
  // A solid square of 400 canvas units centred at `at` (canvas space).
  Image* Square(GameObject* parent, Color c, Vector2 at = {540, 960}) {
    GameObject* go = NewObject("square", &parent->transform());
    // Both anchors sit at the parent's lower left corner, so the position counts from there. With
    // the default centre the square spans 340 to 740 across and 760 to 1160 up.
    RectTransform::Of(*go).Set({0, 0}, {0, 0}, {0.5f, 0.5f}, at, {400, 400});
    auto* img = go->AddComponent<Image>();
    img->SetColor(c);
    return img;
  }
  // Output pixel of a canvas point (half scale at 540 x 960).
  Color PixelAt(const PixelImage& img, Vector2 canvas) {
    // At half scale the canvas centre (540, 960) becomes pixel (270, 480).
    Vector2 p = renderer->CanvasToPixel(canvas);
    return img.At(int(p.x), int(p.y));
  }
};

TEST_F(CanvasTest, LaterSiblingsDrawOnTopAndTakeTheHit) {
  GameObject* canvas = NewCanvas();
  Image* red = Square(canvas, kRed);
  Image* blue = Square(canvas, kBlue);
  EXPECT_TRUE(Near(PixelAt(Draw(), {540, 960}), kBlue));
  EXPECT_EQ(UiPointer::Raycast({540, 960}), blue);
  // Index 0 makes blue the first sibling, so red is now the later one. Picture and hit must both
  // follow the new order.
  blue->transform().SetSiblingIndex(0);
  EXPECT_TRUE(Near(PixelAt(Draw(), {540, 960}), kRed));
  EXPECT_EQ(UiPointer::Raycast({540, 960}), red);
}

TEST_F(CanvasTest, HiddenAndDestroyedPanelsAreNeitherDrawnNorHit) {
  GameObject* canvas = NewCanvas();
  GameObject* panel = NewObject("panel", &canvas->transform());
  // Stretched over the whole canvas, so the panel's corner is the canvas corner and the square
  // inside keeps its canvas position.
  RectTransform::Of(*panel).Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Image* square = Square(panel, kRed);
  // The label comes after the square among its siblings, so by order alone it would be first in
  // line for the hit.
  auto label = NewObject("label", &panel->transform())->AddComponent<Text>();
  label->SetText("labels let presses through");
  EXPECT_EQ(UiPointer::Raycast({540, 960}), square);
  // Hiding the parent must hide the square as well, whose own enabled state has not changed.
  panel->SetActive(false);
  EXPECT_TRUE(Near(PixelAt(Draw(), {540, 960}), kBg));
  EXPECT_EQ(UiPointer::Raycast({540, 960}), nullptr);
  panel->SetActive(true);
  square->SetEnabled(false);
  EXPECT_EQ(UiPointer::Raycast({540, 960}), nullptr) << "a disabled image, and a label, take no hit";
  Destroy(panel);
  RunFrames(1);
  EXPECT_TRUE(Near(PixelAt(Draw(), {540, 960}), kBg));
}

TEST_F(CanvasTest, AHigherSortingOrderDrawsAboveAndIsHitFirst) {
  Image* top = Square(NewCanvas(5), kBlue);
  Square(NewCanvas(0), kRed);  // enabled later, but lower
  EXPECT_TRUE(Near(PixelAt(Draw(), {540, 960}), kBlue));
  EXPECT_EQ(UiPointer::Raycast({540, 960}), top);
}

TEST_F(CanvasTest, FilledImagesShowTheirFraction) {
  struct Sample { Vector2 offset; bool filled; };  // from the square's centre, canvas units
  struct Case { Image::FillMethod method; int origin; float amount; std::vector<Sample> samples; const char* what; };
  // The square reaches 200 units to either side of its centre. At amount 0.3 the fill is 0.3 x 400
  // = 120 units wide: from the left it covers offsets -200 to -80, so -150 is filled and 0 is not.
  // At 0.5 it stops at the centre line.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.3f, {{{-150, 0}, true}, {{0, 0}, false}}, "from the left"},
      {Image::FillMethod::Horizontal, 1, 0.3f, {{{150, 0}, true}, {{0, 0}, false}}, "from the right"},
      {Image::FillMethod::Vertical, 0, 0.5f, {{{0, -100}, true}, {{0, 100}, false}}, "from the bottom"},
      {Image::FillMethod::Vertical, 1, 0.5f, {{{0, 100}, true}, {{0, -100}, false}}, "from the top"},
      // A quarter, clockwise from the bottom: the lower left quadrant.
      {Image::FillMethod::Radial360, 0, 0.25f, {{{-100, -100}, true}, {{100, -100}, false}, {{-100, 100}, false}}, "radial"},
      {Image::FillMethod::Radial360, 0, 1.0f, {{{180, 180}, true}, {{-180, -180}, true}}, "radial, full: the corners too"},
      {Image::FillMethod::Horizontal, 0, 0.0f, {{{-150, 0}, false}}, "empty"},
  };
  GameObject* canvas = NewCanvas();
  for (const auto& c : cases) {
    Image* img = Square(canvas, kRed);
    img->SetSprite(Sprites::Load("sprites/square_red"));
    // Square tinted the image red. White lets the sprite's own colour through, which is what the
    // comparison below expects.
    img->SetColor(Color::white());
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->SetFillAmount(c.amount);
    PixelImage frame = Draw();
    // In the full radial case the point (180, 180) lies about 255 units from the centre, beyond a
    // circle of radius 200. It shows that the fill reaches the square's corners.
    for (const auto& s : c.samples) {
      Color got = PixelAt(frame, Vector2{540, 960} + s.offset);
      // Compares the match with the flag, so an unfilled point fails the test if it does show the
      // sprite's colour.
      EXPECT_EQ(Near(got, {0xE0 / 255.f, 0x20 / 255.f, 0x20 / 255.f}), s.filled)
          << c.what << " at " << s.offset.x << "," << s.offset.y;
    }
    // Removed at once, without waiting for a frame. Otherwise the full image would still lie under
    // the empty one that follows it.
    DestroyImmediate(img->gameObject());
  }
}

TEST_F(CanvasTest, TextAlignsInItsRectangle) {
  GameObject* canvas = NewCanvas();
  GameObject* go = NewObject("label", &canvas->transform());
  // Centred on the 1080-unit canvas, 1000 units run from 40 to 1040, which is pixels 20 to 520.
  RectTransform::Of(*go).SetSizeDelta({1000, 200});
  auto* label = go->AddComponent<Text>();
  label->SetText("LEVEL 7");
  // Finds where the text sits as the mean x of its near-white pixels. The rows 430 to 529 cover
  // the label's height: 200 units are 100 pixels, centred on row 480.
  auto meanWhiteX = [&] {
    PixelImage img = Draw();
    double sx = 0;
    int n = 0;
    for (int y = 430; y < 530; ++y)
      for (int x = 0; x < 540; ++x)
        if (Color c = img.At(x, y); c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) sx += x, ++n;
    // With no white pixel found, -1 avoids a division by zero and lies outside the picture.
    return n ? sx / n : -1.0;
  };
  label->alignment = TextAnchor::MiddleLeft;
  double left = meanWhiteX();
  label->alignment = TextAnchor::MiddleCenter;
  double centre = meanWhiteX();
  label->alignment = TextAnchor::MiddleRight;
  double right = meanWhiteX();
  EXPECT_LT(left, 150);
  // 270 is the middle of the 540-pixel picture. The limits 150 and 390 lie 120 pixels to either
  // side of it.
  EXPECT_NEAR(centre, 270, 15);
  EXPECT_GT(right, 390);
}

}  // namespace QV::Testing
