/*
 * Checks where the layout solvers put pizzas, and where an ingredient layout puts its points,
 * against positions worked out by hand. The pizza tests own their pizzas in a vector, lend raw
 * pointers to Solve and then read the centres it wrote. The ingredient test sets the circle counts
 * first, calls CachePoints and reads the points.
 */
#include <gtest/gtest.h>

#include "gameplay/ingredient_layout_asset.h"
#include "gameplay/layout_asset.h"
#include "level_design/pizza.h"

namespace QV::LevelDesign {
namespace {

// The start centre {9, 9, 9} is a mark: a pizza still there after Solve was not moved.
std::vector<std::unique_ptr<Pizza>> Pizzas(std::initializer_list<float> scales) {
  std::vector<std::unique_ptr<Pizza>> out;
  for (float s : scales) {
    out.push_back(std::make_unique<Pizza>());
    out.back()->scale = s;
    out.back()->center = {9, 9, 9};
  }
  return out;
}

// The pointers are borrowed, so the vector passed in must outlive their use.
std::vector<IPizza*> View(const std::vector<std::unique_ptr<Pizza>>& p) {
  std::vector<IPizza*> v;
  for (auto& x : p) v.push_back(x.get());
  return v;
}

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(LayoutAsset, RoundDanceRingGrowsWithScale) {
  auto p = Pizzas({0.55f, 0.55f, 0.55f});
  LayoutAsset(LEVEL_LAYOUT::ROUND_DANCE).Solve(View(p));
  for (int i = 0; i < 3; ++i) {
    // The radius is the pizza's own scale times 2.75: 0.55 * 2.75 = 1.5125.
    EXPECT_NEAR(p[i]->center.Length(), 1.5125f, 1e-4);
    ExpectNear(p[i]->center, RotateZ({1.5125f, 0, 0}, 120.0f * float(i)));
  }
}

TEST(LayoutAsset, OrbitPutsSatellitesAroundTheLeftHandDirection) {
  auto p = Pizzas({0.85f, 0.49f, 0.49f});
  LayoutAsset(LEVEL_LAYOUT::ORBIT).Solve(View(p));
  ExpectNear(p[0]->center, {0, 0, 0});
  ExpectNear(p[1]->center, {3.0475f, 0, 0});
  ExpectNear(p[2]->center, {-3.0475f, 0, 0});
}

TEST(LayoutAsset, SingleMovesOnlyTheFirstPizzaAndSideBySideIsARing) {
  auto p = Pizzas({0.85f, 0.5f});
  LayoutAsset(LEVEL_LAYOUT::SINGLE).Solve(View(p));
  ExpectNear(p[0]->center, {0, 0, 0});
  ExpectNear(p[1]->center, {9, 9, 9});
  LayoutAsset(LEVEL_LAYOUT::SIDE_BY_SIDE).Solve(View(p));
  // Two pizzas stand 180 degrees apart, each at its own distance: 0.85 * 2.75 = 2.3375 and 0.5 *
  // 2.75 = 1.375.
  ExpectNear(p[0]->center, {2.3375f, 0, 0});
  ExpectNear(p[1]->center, {-1.375f, 0, 0});
}

TEST(Scale, SizeTable) {
  EXPECT_FLOAT_EQ(Scale::FromSize(PIZZA_SIZE::ONE), 0.85f);
  EXPECT_FLOAT_EQ(Scale::FromSize(PIZZA_SIZE::SEVEN), 0.25f);
  // A size outside the table gives 0 instead of failing.
  EXPECT_FLOAT_EQ(Scale::FromSize(static_cast<PIZZA_SIZE>(9)), 0.0f);
  EXPECT_EQ((Scale(0.5f) * 2.0f).ToVector3(), (Vector3{1, 1, 1}));
}

TEST(IngredientLayoutAsset, CirclesStartAtTheBottomAndRunClockwise) {
  IngredientLayoutAsset six;
  six.perCircleCount = {6};
  six.hasTip = true;
  six.CachePoints();
  ASSERT_EQ(six.points.size(), 7u);
  ExpectNear(six.points[0], {0, -1.8f, 0});
  ExpectNear(six.points[1], RotateZ({0, -1.8f, 0}, -60));  // clockwise
  ExpectNear(six.points[6], {0, 0, 0});

  IngredientLayoutAsset two;
  two.perCircleCount = {8, 4};
  two.CachePoints();
  ASSERT_EQ(two.points.size(), 12u);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(two.points[size_t(i)].Length(), 1.8f, 1e-4);
  // The step is the outer circle's, 360 / 8 = 45 degrees; the inner circle's own would be 90.
  ExpectNear(two.points[8], RotateZ({0, -0.9f, 0}, 22.5f));  // half a step counter-clockwise
  for (int i = 8; i < 12; ++i) EXPECT_NEAR(two.points[size_t(i)].Length(), 0.9f, 1e-4);
}

}  // namespace
}  // namespace QV::LevelDesign
