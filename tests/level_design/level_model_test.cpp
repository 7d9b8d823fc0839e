/*
 * Checks the level model against the shipped resources: pizza details parsed from text, the stage
 * of a pack, a level's solver and extra, and what malformed or missing files do. Loaders return
 * null for a bad asset and log the reason, and the fault passes upward from table to level to
 * pack. Packs are shared between loads, so a stage set through one pointer is seen through the
 * others.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gameplay/ingredient_layout_asset.h"
#include "gameplay/layout_asset.h"
#include "level_design/extra.h"
#include "platform/engine/resources.h"
#include "level_design/level_pack_asset.h"
#include "level_design/pizza.h"
#include "level_design/i_extra_mode.h"
#include "level_design/i_layout_solver.h"
#include "support/fixture.h"

namespace QV::LevelDesign {
namespace {

using LevelModel = Testing::EngineTest;

TEST_F(LevelModel, ParseDetailsKeepsSortsInTextOrderThenIndexOrder) {
  Pizza p;
  // Size counts from 0, so 2 picks the layout of THREE points. Ingredient indices count from 1: x
  // with [2, 1] takes points[1] and then points[0], and y with [3] takes points[2].
  p.ParseDetails(R"({"Size": 2, "Extra": 1, "Speed": 1.5, "Base": 2,
                     "Ingredients": {"x": [2, 1], "y": [3]}, "Pattern": 3})");
  auto layout = IngredientLayoutAsset::Load("Patterns/Tipping/TippingLayoutTHREE");
  ASSERT_TRUE(layout);
  ASSERT_EQ(p.ingredients.size(), 3u);
  EXPECT_EQ(p.ingredients[0], Ingredient("x", layout->points[1]));
  EXPECT_EQ(p.ingredients[1], Ingredient("x", layout->points[0]));
  EXPECT_EQ(p.ingredients[2], Ingredient("y", layout->points[2]));
  EXPECT_EQ(p.Base(), PIZZA_BASE::MUSHROOM);
  EXPECT_EQ(p.Extras(), PIZZA_EXTRAS::CHEESE_BOARD);
  EXPECT_FLOAT_EQ(p.Scale(), 0.67f);
  EXPECT_FLOAT_EQ(p.Speed(), 1.5f);
  EXPECT_EQ(p.patternPath, "Patterns/Pattern_03");
  ASSERT_TRUE(p.Pattern());
}

TEST_F(LevelModel, ParseDetailsWithAnIndexOutsideTheLayoutKeepsEmptyPlacesAndLogs) {
  Pizza p;
  std::string text = R"({"Size": 6, "Base": 1, "Ingredients": {"olive": [1, 99]}, "Pattern": 1})";
  p.ParseDetails(text);
  ASSERT_EQ(p.ingredients.size(), 2u);
  // Index 1 is within the layout, yet its place is empty too: the bad 99 in the same list costs
  // both their points, while the count stays 2.
  EXPECT_EQ(p.ingredients[0], Ingredient());
  EXPECT_TRUE(log.Contains("JSON :: " + text));
  EXPECT_TRUE(log.Contains("Tipping layout :: Patterns/Tipping/TippingLayoutSEVEN"));
}

TEST_F(LevelModel, ParseDetailsRefusesDetailsNestedTooDeep) {
  Pizza p;
  // 100000 open brackets would take a recursive parser just as deep, so the limit of 64 must stop
  // it before the stack runs out.
  p.ParseDetails(R"({"Size": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
  EXPECT_TRUE(p.ingredients.empty());
  EXPECT_TRUE(log.Contains("Pizza details :: details :: nested deeper than 64 levels"));
}

TEST_F(LevelModel, PackProgressionHints) {
  auto pack = LevelPackAsset::Load("LevelPacks/LevelPack_01");
  ASSERT_TRUE(pack);
  const int n = int(pack->levels.size());
  // The stage counts from 0 and the progress from 1: stage n - 2 is level n - 1 of n, with one
  // more to come, so the hint is NEXT. One step on is the last level and the hint turns to FINISH.
  pack->Stage = n - 2;
  EXPECT_EQ(pack->Progress(), PackProgress(n, n - 1));
  EXPECT_EQ(pack->GetPackProgressionHint(), PROGRESSION_HINT::NEXT);
  pack->NextLevel();
  EXPECT_EQ(pack->GetPackProgressionHint(), PROGRESSION_HINT::FINISH);
  pack->Sleep();
  EXPECT_EQ(pack->GetPackProgressionHint(), PROGRESSION_HINT::NOT_STARTED);
  pack->WakeUp();
  EXPECT_EQ(pack->Begin(n + 4), pack->levels.back().get()) << "the stage is clamped for the lookup";
  EXPECT_EQ(pack->Stage, n + 4) << "but stored as asked";
  // Every load of this pack returns the same object, so the stage n + 4 would otherwise stay in it
  // for later users.
  pack->Clear();
  EXPECT_EQ(pack->Stage, 0);
  EXPECT_EQ(LevelPackAsset::Load("LevelPacks/LevelPack_01"), pack) << "one shared pack for the run";
  EXPECT_TRUE(pack->NextPack());
}

TEST_F(LevelModel, LoadSolverOnceAndResolveExtraFromTheFirstPizza) {
  auto level = LevelTreeAsset::Load("Levels/Level_06");
  ASSERT_TRUE(level);
  level->LoadSolver();
  auto* first = level->Solver();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Layout(), level->layout);
  // A second call must keep the solver, since a new one would leave pointers such as first
  // dangling.
  level->LoadSolver();
  EXPECT_EQ(level->Solver(), first);

  IExtraMode* extra = level->ResolveExtra();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->Extras(), PIZZA_EXTRAS::STANDARD);
  EXPECT_TRUE(log.Contains("Resolving extra for Level_06 :: STANDARD"));
}

TEST_F(LevelModel, MalformedOrMissingAssetsLoadAsAbsentWithAClearLine) {
  EXPECT_EQ(LevelPackAsset::Load("LevelPacks/NoSuchPack"), nullptr);
  EXPECT_EQ(TableAsset::Load("../outside"), nullptr);

  Testing::TempDir root;
  auto put = [&](const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root.File(file)).parent_path());
    std::ofstream(root.File(file)) << text;
  };
  put("Layouts/BAD.json", R"({"nolayout": 1})");
  put("Pizzas/Extras/BAD.json", "[]");
  // Valid JSON with a wrong type is reported by TableAsset, while the broken text of Table_99 is
  // reported by Resources before any member is read.
  put("Tables/Table_98.json", R"({"levelNumber": "x", "pizzas": []})");
  put("Tables/Table_99.json", "{ not json");
  put("Levels/Level_98.json", R"({"levelSemantic": "GENERIC", "Layout": "SINGLE", "table": "Tables/Table_98", "reward": 1})");
  // The pack's only level uses the bad Table_98, so one fault gives three lines: the table, the
  // level and the pack, which then has no level and is null.
  put("LevelPacks/BAD.json", R"({"levels": ["Levels/Level_98"]})");
  // Up to the SetRoot at the end use EXPECT, not ASSERT: an early return would skip it and leave
  // the resources pointing at this temporary folder.
  Resources::SetRoot(root.path());
  EXPECT_EQ(LayoutAsset::Load("Layouts/BAD"), nullptr);
  EXPECT_EQ(Extra::Load("Pizzas/Extras/BAD"), nullptr);
  EXPECT_EQ(TableAsset::Load("Tables/Table_98"), nullptr);
  EXPECT_EQ(TableAsset::Load("Tables/Table_99"), nullptr);
  EXPECT_EQ(LevelPackAsset::Load("LevelPacks/BAD"), nullptr);
  EXPECT_TRUE(log.Contains("Resources :: Tables/Table_99 :: malformed JSON"));
  EXPECT_TRUE(log.Contains("TableAsset :: Tables/Table_98 :: malformed :: levelNumber :: not an integer"));
  EXPECT_TRUE(log.Contains("LevelTreeAsset :: Levels/Level_98 :: malformed :: table :: Tables/Table_98 does not load"));
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/BAD :: level Levels/Level_98 left out"));
  EXPECT_TRUE(log.Contains("LevelPackAsset :: LevelPacks/BAD :: no level loads; skipped"));
  Resources::SetRoot(Testing::ResourcesDir());
}

// Needs no engine fixture, as the number comes from the name alone and nothing is loaded.
TEST(TableAsset, NumberizeReadsTheNumberAfterThePrefix) {
  TableAsset t;
  t.name = "Table_12";
  t.Numberize();
  EXPECT_EQ(t.levelNumber, 12);
}

}  // namespace
}  // namespace QV::LevelDesign
