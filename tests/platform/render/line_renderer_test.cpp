/*
 * Checks the point list of LineRenderer by reading it back, then checks what the component puts on
 * screen. The first test runs on the bare engine and compares stored points. The second goes
 * through RenderTest, changing one line step by step and sampling single pixels of freshly drawn
 * frames.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_fixture.h"

namespace QV::Testing {

TEST_F(EngineTest, LinePointCountGrowsWithTheLastPointAndShrinksFromTheEnd) {
  auto* line = NewObject()->AddComponent<LineRenderer>();
  EXPECT_EQ(line->positionCount(), 0);
  line->SetPositionCount(2);
  EXPECT_EQ(line->GetPosition(1), Vector3{}) << "grown from nothing: zeros";
  line->SetPosition(0, {1, 1, 0});
  line->SetPosition(1, {2, 3, 0});
  line->SetPositionCount(4);
  EXPECT_EQ(line->positionCount(), 4);
  // Growing from 2 to 4 points gives both new slots the old last point {2, 3, 0}, so the added
  // segments have no length until they are set.
  EXPECT_EQ(line->GetPosition(2), (Vector3{2, 3, 0}));
  EXPECT_EQ(line->GetPosition(3), (Vector3{2, 3, 0}));
  line->SetPositionCount(1);
  EXPECT_EQ(line->positionCount(), 1);
  EXPECT_EQ(line->GetPosition(0), (Vector3{1, 1, 0}));
  line->SetPosition(5, {9, 9, 0});  // out of range: ignored
  line->SetPosition(-1, {9, 9, 0});
  EXPECT_EQ(line->positionCount(), 1);
  EXPECT_EQ(line->GetPosition(5), Vector3{});
  line->SetPositionCount(-3);
  EXPECT_EQ(line->positionCount(), 0);
}

using LineDrawTest = RenderTest;

TEST_F(LineDrawTest, OnlyThePointsInUseAreDrawn) {
  auto* line = NewObject()->AddComponent<LineRenderer>();
  line->color = {0, 1, 0, 1};
  line->width = 0.2f;
  line->SetPositionCount(3);
  line->SetPosition(0, {-2, 0, 0});
  line->SetPosition(1, {0, 0, 0});
  line->SetPosition(2, {0, 3, 0});
  // Each call draws a new frame, so a check sees the changes made just before it.
  auto green = [&](Vector2 w) {
    Vector2 p = WorldPixel(w);
    return Near(Draw().At(int(p.x), int(p.y)), {0, 1, 0});
  };
  EXPECT_TRUE(green({-1, 0}));
  EXPECT_TRUE(green({0, 2}));
  line->SetPositionCount(2);
  EXPECT_TRUE(green({-1, 0}));
  EXPECT_FALSE(green({0, 2})) << "the dropped segment is gone";
  line->useWorldSpace = false;
  // With world space off, the segment from x -2 to 0 at y 0 has to show up at y 1.
  line->transform().SetPosition({0, 1, 0});
  EXPECT_TRUE(green({-1, 1})) << "local points follow the object";
}

}  // namespace QV::Testing
