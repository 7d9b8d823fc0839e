/*
 * Checks the layout arithmetic of UI rectangles on a 1080 by 1920 canvas with its origin at the
 * bottom left. The tests hang elements under one canvas, change their layout values or transforms,
 * and compare corners, points or hits with numbers worked out by hand. The layout is read straight
 * after a change, with no frame run in between.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/fixture.h"

namespace QV::Testing {

class RectTransformTest : public EngineTest {
 protected:
  RectTransformTest() {
    canvas = NewObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  RectTransform& Child(Transform* parent = nullptr) {
    return RectTransform::Of(*NewObject("ui", parent ? parent : &canvas->transform()));
  }
  // Axis-aligned canvas rectangle (x0, y0, x1, y1) of an unrotated element.
  static Rect Bounds(const RectTransform& rt) {
    Vector2 c[4];
    // Corners 0 and 2 are opposite, lower left and upper right, so their difference is the size.
    rt.GetCanvasCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  GameObject* canvas;
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
  // The anchors mark a span of the parent, and size is added to it. Bottom strip: the span is 1080
  // wide, so 1080 - 100 = 980; the centre pivot lies at 540, so the left edge is 540 - 490 = 50.
  struct Case { Vector2 aMin, aMax, pivot, pos, size; Rect want; const char* what; };
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}, "centred"},
      {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 1840, 100, 50}, "top left corner"},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}, "stretched with a margin"},
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {-100, 80}, {50, 100, 980, 80}, "bottom strip"},
      {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {300, 40}, {770, 940, 300, 40}, "right edge"},
  };
  for (const auto& c : cases) {
    RectTransform& rt = Child();
    rt.Set(c.aMin, c.aMax, c.pivot, c.pos, c.size);
    Rect got = Bounds(rt);
    EXPECT_NEAR(got.x, c.want.x, 1e-3) << c.what;
    EXPECT_NEAR(got.y, c.want.y, 1e-3) << c.what;
    EXPECT_NEAR(got.width, c.want.width, 1e-3) << c.what;
    EXPECT_NEAR(got.height, c.want.height, 1e-3) << c.what;
    EXPECT_EQ(rt.anchoredPosition(), c.pos) << c.what;
  }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsSize) {
  RectTransform& panel = Child();
  panel.SetSizeDelta({400, 200});
  RectTransform& corner = Child(&panel.transform());
  corner.Set({1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
  // The panel is centred at (540, 960), so its top right corner is (740, 1060); less 50 each way
  // gives (690, 1010).
  EXPECT_EQ(Bounds(corner), (Rect{690, 1010, 50, 50}));
  panel.SetSizeDelta({600, 200});  // the anchored position stays, so the corner moves
  EXPECT_EQ(Bounds(corner), (Rect{790, 1010, 50, 50}));
  RectTransform& fill = Child(&panel.transform());
  // Anchored to the left half with zero size: 600 / 2 = 300 wide, from the panel's left edge at
  // 540 - 300 = 240.
  fill.Set({0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
  EXPECT_EQ(Bounds(fill), (Rect{240, 860, 300, 200}));
}

TEST_F(RectTransformTest, ALocalPositionWrittenDirectlyBecomesTheAnchoredPosition) {
  RectTransform& screen = Child();
  screen.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform& ticker = Child();
  ticker.Set({0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {400, 100});
  // Parent it to the screen and place it 115 units above the screen's pivot.
  ticker.transform().SetParent(&screen.transform(), false);
  // The local position counts from the parent's pivot at (540, 960), so y is 960 + 115 = 1075.
  ticker.transform().SetLocalPosition({0, 115, 0});
  EXPECT_EQ(ticker.LocalToCanvas({0, 0}), (Vector2{540, 1075}));
  EXPECT_EQ(ticker.anchoredPosition(), (Vector2{540, 1075})) << "relative to its bottom-left anchor";
  // A reparent that keeps the world position keeps the place on the canvas.
  ticker.transform().SetParent(&canvas->transform(), true);
  EXPECT_EQ(ticker.LocalToCanvas({0, 0}), (Vector2{540, 1075}));
}

TEST_F(RectTransformTest, HitsFollowRotationAndScale) {
  RectTransform& bar = Child();
  bar.SetSizeDelta({200, 20});
  // Upright, the bar covers x 530 to 550 and y 860 to 1060. Only an unrotated bar would contain
  // (630, 960).
  bar.transform().SetLocalRotationZ(90);
  EXPECT_TRUE(bar.ContainsCanvasPoint({540, 1050}));
  EXPECT_FALSE(bar.ContainsCanvasPoint({630, 960}));
  // The scale applies along the bar's own x, now vertical: half of 200 leaves y 910 to 1010.
  bar.SetLocalScale({0.5f, 1, 1});
  EXPECT_FALSE(bar.ContainsCanvasPoint({540, 1050}));
  EXPECT_TRUE(bar.ContainsCanvasPoint({540, 1005})) << "100 long now";
}

}  // namespace QV::Testing
